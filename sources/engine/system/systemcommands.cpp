// The core's console commands and variables: listings and help, variable assignment, binds,
// scripts, the folders of the system, drivers, file compression and the command line.
#include "core/compression/compressedfile.h"
#include "core/stream/filestreammanager.h"
#include "core/system/core.h"
#include "core/system/findfile.h"
#include "core/system/log.h"
#include "core/system/platform.h"
#include "core/system/plugin.h"
#include "engine/render/device.h"
#include "engine/system/command/variable.h"
#include "engine/system/commandarguments.h"
#include "engine/system/commandline.h"
#include "engine/system/managermanager.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{
// Every command and helper here goes through this one manager instance.
TCommandManager& Commands()
{
    return TCommandManager::Instance();
}

bool Contains(const char* text, const char* filter)
{
    // strstr with an empty filter finds it at the start, so an empty filter lists every name.
    return std::strstr(text, filter) != nullptr;
}

void AddCandidate(TCompletionList& candidates, const char* before, const char* word)
{
    char text[128];
    // The candidate is the text before the word, then the word and a blank; with before "set " and
    // word "timer_pause" it is "set timer_pause ". The result is limited to 128 bytes.
    FormatStringN(text, sizeof text, "%s%s ", before, word);
    AddCompletion(candidates, text);
}

// set and command_toggle: the variable is looked up when the program is linked and its place
// kept in the instruction's first spare word. Scripts write variables dotted, as commands.
void LinkVariable(TCommandInstruction& instruction, u32 argument)
{
    // The index is stored whether or not the variable exists; LinkedVariable reports the miss when
    // the instruction runs.
    instruction.aCache[0] = Commands().FindVariableIndex(CommandArgument(instruction, argument));
}

TVariable* LinkedVariable(const TCommandInstruction& instruction, u32 argument)
{
    // Resolves the index kept at link time, so a later rename of the argument text has no effect.
    // When the index names no variable it prints the argument's text and returns null, and the
    // callers then do nothing.
    TVariable* variable = Commands().GetVariableAt(instruction.aCache[0]);
    if (!variable)
        Commands().PrintError("'%s': undeclared variable", CommandArgumentText(instruction, argument));
    return variable;
}

// The device manager, or null with an error line when the program has none.
TDeviceManager* DeviceManager()
{
    if (!g_pDeviceManager)
        Commands().PrintError("device manager is not set");
    return g_pDeviceManager;
}

// The listings and completions: every variable, and every visible command, whose name contains
// the filter, in the order of their sets.
template <class F> void ForEachVariable(const char* filter, F visit)
{
    // Variables are visited by index, so the listing follows the manager's own order. A variable
    // whose name does not contain the filter is skipped.
    for (u32 i = 0; i < Commands().GetVariableCount(); ++i)
    {
        const TVariable* variable = Commands().GetVariableAt(static_cast<i32>(i));
        if (Contains(variable->GetName().GetText(), filter))
            visit(*variable, variable->GetName().GetText());
    }
}

template <class F> void ForEachCommand(const char* filter, F visit)
{
    for (u32 i = 0; i < Commands().GetCommandCount(); ++i)
    {
        // The name is rebuilt from its id for every command. Hidden commands never reach the
        // visitor, so listings and help completion both leave them out.
        const TCommand* command = Commands().GetCommandAt(static_cast<i32>(i));
        TName name;
        name.SetId(command->GetNameId());
        if ((command->GetFlag() & COMMAND_HIDDEN) == 0 && Contains(name.GetText(), filter))
            visit(*command, name.GetText());
    }
}

// Variables whose names contain the typed word, with their values.
void CompleteVariables(const char* before, const char* last, TCompletionList& candidates,
                       TCompletionList& descriptions)
{
    ForEachVariable(last, [&](const TVariable& variable, const char* name) {
        AddCandidate(candidates, before, name);
        const char* value = variable.GetValue().ToString();
        char description[128];
        // VARIABLE_NOT_SAVED is tested first, so a variable with both flags gets the not-saved
        // form. Only values with neither flag are shown in brackets.
        if (variable.GetFlags() & VARIABLE_NOT_SAVED)
            FormatStringN(description, sizeof description, "^l%s", value);
        else if (variable.GetFlags() & VARIABLE_CHANGED)
            FormatStringN(description, sizeof description, "^A%s", value);
        else
            FormatStringN(description, sizeof description, "[%s]", value);
        AddCompletion(descriptions, description);
    });
}

// A command bind's commands, each quoted and followed by a blank.
void BindCommands(const TCommandBind& bind, char* text, i32 room)
{
    // Starting from an empty string makes a bind with no commands give "". Each command is
    // appended at the current end with the room left, so commands "a" and "b" give "\"a\" \"b\" ".
    text[0] = 0;
    for (u32 i = 0; i < bind.nCount; ++i)
    {
        const i32 length = static_cast<i32>(std::strlen(text));
        FormatStringN(text + length, room - length, "\"%s\" ", bind.aCommand[i].GetText());
    }
}
} // namespace

class TCommandcommand_list : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Only COMMAND_RUN prints; a link pass does nothing.
        if (prepare != COMMAND_RUN)
            return;
        ForEachCommand(CommandFilter(instruction), [](const TCommand& command, const char* name) {
            Commands().Print("   %s|200^k%s", name, command.GetDescription());
        });
    }
};

class TCommandvariables_list : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        ForEachVariable(CommandFilter(instruction), [](const TVariable& variable, const char* name) {
            // Same flag priority as CompleteVariables: not-saved wins over changed, but the
            // changed colour here is 'F' where the completion uses 'A'.
            char colour = 'k';
            if (variable.GetFlags() & VARIABLE_NOT_SAVED)
                colour = 'l';
            else if (variable.GetFlags() & VARIABLE_CHANGED)
                colour = 'F';
            Commands().Print("   %s|320^%c%s", name, colour, variable.GetValue().ToString());
        });
    }
};

// The console's quick start names this one: names and values as command.list lays out commands.
class TCommandvariable_list : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        ForEachVariable(CommandFilter(instruction), [](const TVariable& variable, const char* name) {
            Commands().Print("   %s|200^k%s", name, variable.GetValue().ToString());
        });
    }
};

class TCommandvariables_help : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        // Prints each variable's description where variables_list prints its value.
        ForEachVariable(CommandFilter(instruction), [](const TVariable& variable, const char* name) {
            Commands().Print("   %s|320^k%s", name, variable.GetDescription().GetText());
        });
    }
};

class TCommandenvironment_list : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        const char* filter = CommandFilter(instruction);
        for (u32 i = 0; i < Commands().GetEnvironmentCount(); ++i)
        {
            TName name, value;
            name.SetId(Commands().GetEnvironment(i).key);
            value.SetId(Commands().GetEnvironment(i).value);
            // The filter is matched against the value, not the key, so a search by key name finds
            // nothing unless the value contains it too.
            if (Contains(value.GetText(), filter))
                Commands().Print("   %s|200^k%s", name.GetText(), value.GetText());
        }
    }
};

class TCommandenvironment_set : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Argument 0 is the key and argument 1 the value; any other argument count is left to
        // CheckExactly.
        if (prepare == COMMAND_RUN && CheckExactly(instruction, 2))
            Commands().SetEnvironmentKeyword(CommandArgument(instruction, 0),
                                             CommandArgument(instruction, 1));
    }
};

class TCommandexec : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare == COMMAND_RUN && CheckExactly(instruction, 1))
            Commands().Execute(CommandArgumentText(instruction, 0));
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        // Offers script names only for the first argument, each described by its size in bytes.
        if (tokenCount != 1)
            return;
        ListScripts();
        for (i32 i = 0; i < m_aScript.GetCount(); ++i)
        {
            if (!Contains(m_aScript[i].aName, last))
                continue;
            AddCandidate(candidates, before, m_aScript[i].aName);
            char description[128];
            FormatStringN(description, sizeof description, "|100^>%db", m_aScript[i].nSize);
            AddCompletion(descriptions, description);
        }
    }

private:
    struct TScriptFile
    {
        char aName[64];
        i32 nSize;
    };

    // Listed once, on first use.
    void ListScripts()
    {
        // m_nListed is set before the scan, so the folder is read only once even when it holds no
        // script, and scripts added later are not offered. A name is cut at its first dot,
        // "start.icom" becoming "start", and is limited to 64 bytes.
        if (m_nListed)
            return;
        m_nListed = 1;
        TFindFile find;
        for (u32 more = find.First(u"system/*.icom"); more == 0; more = find.Next())
        {
            TScriptFile file;
            WideToUtf8(file.aName, sizeof file.aName, find.GetName(), -1);
            if (char* dot = std::strchr(file.aName, '.'))
                *dot = 0;
            file.nSize = static_cast<i32>(find.GetSize());
            m_aScript.Add(file);
        }
    }

    u32 m_nListed = 0;
    DArray<TScriptFile> m_aScript;
};

class TCommanddevice_run : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Takes no arguments and needs a device manager, a created device and no main loop already
        // running, in that order.
        if (prepare != COMMAND_RUN || !CheckExactly(instruction, 0))
            return;
        TDeviceManager* device = DeviceManager();
        if (!device)
            return;
        // manager.initialize creates the device; manager.finalize releases it.
        if (!device->GetDevice())
        {
            Commands().PrintError("no device to run (manager.initialize creates it)");
            return;
        }
        // Typed into the console the command would start a second loop inside the running one.
        if (g_ManagerManager.IsUpdating())
        {
            Commands().PrintError("the main loop is already running");
            return;
        }
        // What the frames print comes from the game, not from this line of the script: an error
        // is neither labelled with it nor counted against the script.
        const TName source = Commands().GetSource();
        TCommandInstruction* const running = Commands().GetInstruction();
        Commands().SetSource(TName());
        Commands().SetInstruction(nullptr);
        device->__Run();
        Commands().SetSource(source);
        Commands().SetInstruction(running);
    }
};

class TCommandquit : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        TLog::Print(g_pSystemLog, LOG_INFO, "TCommandquit::Execute(): ", "quit");
        // With no device manager, only the log line and the error line are written.
        if (TDeviceManager* device = DeviceManager())
            device->Quit();
    }
};

class TCommandterminate : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        TLog::Print(g_pSystemLog, LOG_INFO, "TCommandterminate::Execute(): ", "terminate");
        // Static destructors would run under the feet of the update workers and the other
        // threads: the log is written unbuffered, so the process ends without them.
        std::fflush(nullptr);
        _exit(1337);
    }
};

class TCommandset : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // At link time it only records where argument 0's variable is. Any other prepare goes on
        // to the assignment.
        if (prepare == COMMAND_LINK)
        {
            LinkVariable(instruction, 0);
            return;
        }
        if (!CheckAtLeast(instruction, 2))
            return;
        if (TVariable* variable = LinkedVariable(instruction, 0))
        {
            TName values[COMMAND_MAX_ARGUMENTS];
            // The values start at argument 1. For "set timer_pause 1" the count is 2, values[0] is
            // "1" and Assign gets one value.
            for (u32 i = 1; i < instruction.nArgumentCount; ++i)
                values[i - 1] = CommandArgument(instruction, i);
            variable->Assign(values, instruction.nArgumentCount - 1);
        }
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        // Offers variables only for the first argument, the one set assigns to.
        if (tokenCount == 1)
            CompleteVariables(before, last, candidates, descriptions);
    }
};

class TCommandreset : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare == COMMAND_LINK)
        {
            LinkVariable(instruction, 0);
            return;
        }
        if (!CheckExactly(instruction, 1))
            return;
        if (TVariable* variable = LinkedVariable(instruction, 0))
            variable->SetFlags(variable->GetFlags() & ~VARIABLE_CHANGED);
    }
};

class TCommandbind_list : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        const char* filter = CommandFilter(instruction);
        for (u32 i = 0; i < Commands().GetBindCount(); ++i)
        {
            const TCommandBind& bind = Commands().GetBind(i);
            const char* key = Commands().KeyToText(bind.Key);
            // A toggle bind is filtered by its variable's name and shown with the variable's
            // current value as an integer.
            if (bind.pToggle)
            {
                const char* name = bind.pToggle->GetName().GetText();
                if (Contains(name, filter))
                    Commands().Print("   ^F%s|150^.%s (%d)", key, name, bind.pToggle->GetValue().ToInt());
                continue;
            }
            char commands[BIND_MAX_COMMANDS * 70];
            // A command bind is filtered by its joined, quoted commands, so the filter may match
            // any one of them or the quotes. A single command fits on one line; more are listed
            // under the key with their indexes.
            BindCommands(bind, commands, sizeof commands);
            if (!Contains(commands, filter))
                continue;
            if (bind.nCount == 1)
            {
                Commands().Print("   ^F%s|150^D%s", key, bind.aCommand[0].GetText());
                continue;
            }
            Commands().Print("   ^F%s", key);
            for (u32 c = 0; c < bind.nCount; ++c)
                Commands().Print("      [%d] ^D%s", c, bind.aCommand[c].GetText());
        }
    }
};

class TCommandcommand_bind : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN || !CheckAtLeast(instruction, 2))
            return;
        const char* commands[COMMAND_MAX_ARGUMENTS];
        // Argument 0 is the key; arguments 1 and on are the commands, passed as pointers to the
        // argument texts.
        for (u32 i = 1; i < instruction.nArgumentCount; ++i)
            commands[i - 1] = CommandArgumentText(instruction, i);
        Commands().AddCommandBind(CommandArgumentText(instruction, 0), commands,
                                  instruction.nArgumentCount - 1);
    }
};

class TCommandcommand_toggle : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // The variable is argument 1 and the key argument 0, so the link step records argument 1.
        if (prepare == COMMAND_LINK)
        {
            LinkVariable(instruction, 1);
            return;
        }
        if (!CheckExactly(instruction, 2))
            return;
        if (TVariable* variable = LinkedVariable(instruction, 1))
            Commands().AddToggleBind(CommandArgumentText(instruction, 0), variable);
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        if (tokenCount == 2)
            CompleteVariables(before, last, candidates, descriptions);
    }
};

class TCommandcommand_unbind : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN || !CheckExactly(instruction, 1))
            return;
        const char* key = CommandArgumentText(instruction, 0);
        // The word "all" clears every bind; any other text removes the binds of that key.
        if (std::strcmp(key, "all") == 0)
            Commands().ClearBinds();
        else
            Commands().RemoveBinds(key);
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        // "all" is offered first. Then each bind's key follows, described by its variable for a
        // toggle or by its quoted commands.
        if (tokenCount != 1)
            return;
        AddCandidate(candidates, before, "all");
        AddCompletion(descriptions, "delete all binds");
        for (u32 i = 0; i < Commands().GetBindCount(); ++i)
        {
            const TCommandBind& bind = Commands().GetBind(i);
            AddCandidate(candidates, before, Commands().KeyToText(bind.Key));
            char description[BIND_MAX_COMMANDS * 70];
            if (bind.pToggle)
                FormatStringN(description, sizeof description, "[var] %s", bind.pToggle->GetName().GetText());
            else
                BindCommands(bind, description, sizeof description);
            AddCompletion(descriptions, description);
        }
    }
};

class TCommandhelp : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN || !CheckExactly(instruction, 1))
            return;
        const char* name = CommandArgumentText(instruction, 0);
        // The typed name is turned into a command name by MakeCommandName before the lookup, and
        // the command's help text is printed as is.
        if (const TCommand* command = Commands().FindCommand(MakeCommandName(name, false)))
            Commands().Print("%s", command->GetHelp());
        else
            Commands().PrintError("'%s': undeclared variable", name);
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        // Nothing is offered once the word already names a command. Otherwise visible commands
        // containing it are offered with their descriptions.
        if (tokenCount != 1 || Commands().FindCommand(MakeCommandName(last, false)))
            return;
        ForEachCommand(last, [&](const TCommand& command, const char* name) {
            AddCandidate(candidates, before, name);
            AddCompletion(descriptions, command.GetDescription());
        });
    }
};

class TCommandcommand_save : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Takes no arguments; the file names come from the TSettingsFileVariable values below.
        if (prepare == COMMAND_RUN && CheckExactly(instruction, 0))
            Commands().SaveSettings();
    }
};

class TCommandsystem_directory : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // The empty name locks the file system again.
        if (prepare == COMMAND_RUN && CheckExactly(instruction, 1))
            g_pFileStreamManager->SetDirectory(CommandArgument(instruction, 0));
    }
};

class TCommanduser_directory : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN || !CheckExactly(instruction, 1))
            return;
        char path[128];
        // The argument is copied into a 128-byte buffer before ExpandVariables, and the expansion
        // may make it empty.
        FormatStringN(path, sizeof path, "%s", CommandArgumentText(instruction, 0));
        Commands().ExpandVariables(path, sizeof path);
        // Logs and settings would land in the root folder.
        if (!path[0])
        {
            Commands().PrintError("empty user directory");
            return;
        }
        const TName directory(path, true);
        // The same expanded path goes to SetUserDirectory and to the environment key
        // "directoryuser", so later expansions see the new folder.
        SetUserDirectory(directory);
        Commands().SetEnvironment(TName("directoryuser", true), directory);
    }
};

class TCommandsystem_driver : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN || !CheckExactly(instruction, 2))
            return;
        // The driver registers itself when created; the command keeps nothing.
        TPlugin* driver = nullptr;
        // The arguments are passed to TryFindPlugin in reverse order: argument 1 first, then
        // argument 0. driver stays null when nothing is found.
        g_pPluginManager->TryFindPlugin(driver, CommandArgument(instruction, 1),
                                        CommandArgument(instruction, 0));
        if (!driver)
            Commands().PrintError("'%s' '%s': undeclared driver", CommandArgumentText(instruction, 0),
                                  CommandArgumentText(instruction, 1));
    }
};

class TCommandcompress : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN || !CheckExactly(instruction, 2))
            return;
        const char* source = CommandArgumentText(instruction, 0);
        // Argument 0 is the source and argument 1 the destination; only the source is named in the
        // error.
        if (CompressFile(source, CommandArgumentText(instruction, 1)) != COMPRESS_DONE)
            Commands().PrintError("'%s': unable to compress", source);
    }
};

class TCommandcommandline : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (prepare != COMMAND_RUN)
            return;
        SString<COMMAND_LINE_SIZE> text;
        text = "";
        // The process command line is copied into a buffer of COMMAND_LINE_SIZE and parsed again
        // on every run.
        text.Format("%s", GetCommandLine());
        ParseCommandLine(text.GetData());
    }
};

class Tsystem_cpuVariable : public TVariable
{
public:
    // Starts at 1 with VARIABLE_STARTUP; each change hands the value as an integer to
    // __SetProcessorCount.
    Tsystem_cpuVariable() : TVariable("system_cpu", "system cpu(s)", VARIABLE_STARTUP) { m_Value.SetInt(1); }
    void OnChange() override { g_ManagerManager.__SetProcessorCount(m_Value.ToInt()); }
};

class Ttimer_pauseVariable : public TVariable
{
public:
    Ttimer_pauseVariable() : TVariable("timer_pause", "Pause system timer.", 0) { m_Value.SetInt(0); }
    // Each change moves the device manager's pause counter: 0 down, anything else up.
    void OnChange() override
    {
        TDeviceManager* device = DeviceManager();
        if (!device)
            return;
        // Only an integer 0 resumes; any other value, including one that is not an integer,
        // pauses. Setting 1 twice calls Pause twice, so a single change to 0 makes only one Resume
        // call.
        if (m_Value.nType == VALUE_INT && m_Value.nInt == 0)
            device->Resume();
        else
            device->Pause();
    }
};

// The file names of command_save; read where the settings are written.
class TSettingsFileVariable : public TVariable
{
public:
    TSettingsFileVariable(const char* name, const char* description, const char* file)
        : TVariable(name, description, 0)
    {
        // The default file name is kept as a TName. OnChange is empty, so a new value only takes
        // effect where command_save reads it.
        m_Value.SetName(TName(file, true));
    }
    void OnChange() override {}
};

namespace
{
// One static instance of each command; registration below stores their addresses, so they live for
// the whole program.
TCommandcommand_list s_Commandcommand_list;
TCommandvariables_list s_Commandvariables_list;
TCommandvariable_list s_Commandvariable_list;
TCommandvariables_help s_Commandvariables_help;
TCommandenvironment_list s_Commandenvironment_list;
TCommandenvironment_set s_Commandenvironment_set;
TCommandexec s_Commandexec;
TCommanddevice_run s_Commanddevice_run;
TCommandquit s_Commandquit;
TCommandterminate s_Commandterminate;
TCommandset s_Commandset;
TCommandreset s_Commandreset;
TCommandbind_list s_Commandbind_list;
TCommandcommand_bind s_Commandcommand_bind;
TCommandcommand_toggle s_Commandcommand_toggle;
TCommandcommand_unbind s_Commandcommand_unbind;
TCommandhelp s_Commandhelp;
TCommandcommand_save s_Commandcommand_save;
TCommandsystem_directory s_Commandsystem_directory;
TCommanduser_directory s_Commanduser_directory;
TCommandsystem_driver s_Commandsystem_driver;
TCommandcompress s_Commandcompress;
TCommandcommandline s_Commandcommandline;

Tsystem_cpuVariable s_system_cpuVariable;
Ttimer_pauseVariable s_timer_pauseVariable;
// The variables and settings files get their defaults here; the startup variables use a different
// file from the other variables.
TSettingsFileVariable s_command_save_variablesVariable(
    "command_save_variables", "Filename used for variables for 'command.save' command.", "settings");
TSettingsFileVariable s_command_save_startupvariablesVariable(
    "command_save_startupvariables", "Filename used for startup variables for 'command.save' command.",
    "device");
TSettingsFileVariable s_command_save_commandbindsVariable(
    "command_save_commandbinds", "Filename used for command bindings for 'command.save' command.",
    "settings");
TSettingsFileVariable s_command_save_inputactionVariable(
    "command_save_inputaction", "Filename used for input actions for 'command.save' command.", "actions");

// An immediately invoked lambda registers every command during static initialisation, and its
// result keeps the registration from being dropped. The four registered with a last argument of 1
// are also the four with empty descriptions.
const u32 s_nRegistered = [] {
    TCommandManager& manager = TCommandManager::Instance();
    manager.RegisterCommand("command_list", "list commands", "List all console commands.",
                            &s_Commandcommand_list, 0);
    manager.RegisterCommand("variables_list", "list variables", "List console variables.",
                            &s_Commandvariables_list, 0);
    manager.RegisterCommand("variable_list", "list variables and values",
                            "List console variables and their values.", &s_Commandvariable_list, 0);
    manager.RegisterCommand("variables_help", "variables description",
                            "Diaply description for console variables.", &s_Commandvariables_help, 0);
    manager.RegisterCommand("environment_list", "list environment variables",
                            "List all environment variables.", &s_Commandenvironment_list, 0);
    manager.RegisterCommand("environment_set", "set environment variable", "Set environment variable.",
                            &s_Commandenvironment_set, 0);
    manager.RegisterCommand("exec", "execute file", "Execute command file.", &s_Commandexec, 0);
    manager.RegisterCommand("device_run", "", "", &s_Commanddevice_run, 1);
    manager.RegisterCommand("quit", "quit application", "Quit the application.", &s_Commandquit, 0);
    manager.RegisterCommand("terminate", "terminate application immediately",
                            "Terminate the application immediately.", &s_Commandterminate, 0);
    manager.RegisterCommand("set", "set variable", "Set variable value.", &s_Commandset, 0);
    manager.RegisterCommand("reset", "reset variable", "Reset variable value as default value.",
                            &s_Commandreset, 0);
    manager.RegisterCommand("bind_list", "list command binds", "Liat all command binds.", &s_Commandbind_list,
                            0);
    manager.RegisterCommand("command_bind", "binds command to input",
                            "Binds user console command to the input.", &s_Commandcommand_bind, 0);
    manager.RegisterCommand("command_toggle", "toggle variable", "Toggled a variable to the input.",
                            &s_Commandcommand_toggle, 0);
    manager.RegisterCommand("command_unbind", "unbinds command", "Unbinds user commands.",
                            &s_Commandcommand_unbind, 0);
    manager.RegisterCommand("help", "help for commands", "Displays help for specific command.",
                            &s_Commandhelp, 0);
    manager.RegisterCommand("command_save", "save command volatiles",
                            "Save command variables, command bindings and input actions.",
                            &s_Commandcommand_save, 0);
    manager.RegisterCommand("system_directory", "", "", &s_Commandsystem_directory, 1);
    manager.RegisterCommand("user_directory", "", "", &s_Commanduser_directory, 1);
    manager.RegisterCommand("system_driver", "", "", &s_Commandsystem_driver, 1);
    manager.RegisterCommand("compress", "compress file", "Compress file.", &s_Commandcompress, 0);
    manager.RegisterCommand("commandline", "apply command line parameters",
                            "Apply application specific command line parameters", &s_Commandcommandline, 0);
    return 0u;
}();
} // namespace
