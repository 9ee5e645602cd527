// The input console commands (action_bind, action_record, action_unbind, action_list,
// input_echo) and the input manager's side of the command manager's binds: key texts and the
// "action.bind" lines of the settings script.
#include "core/system/string.h"
#include "engine/input/input.h"
#include "engine/input/inputecho.h"
#include "engine/input/inputkey.h"
#include "engine/input/inputmanager.h"
#include "engine/input/recordinput.h"
#include "engine/system/command/commandmanager.h"
#include "engine/system/commandarguments.h"
#include "engine/system/managermanager.h"

#include <cstring>

namespace
{
// The recorder started by action_record's input completion, and the capture target that input_echo
// hands to the input manager.
TRecordInput s_RecordInput;
TInputEcho s_InputEcho;

// A null input (an unbound slot) gives an empty text, so the formatting and strstr callers always
// get a valid string.
const char* InputName(TInput* input)
{
    return input ? input->GetName()->GetText() : "";
}

const char* InputSecondText(TInput* input)
{
    return input ? input->GetDriverName()->GetText() : "";
}

// Actions are made and found only while the managers run: a script compiled before they start
// looks its actions up when its lines run, and a line run before they start is refused.
bool ActionsOpen()
{
    // Refused while the manager system is still locked, with the reason printed.
    if (g_ManagerManager.GetLockState() != MANAGER_LOCK_LOCKED)
        return true;
    TCommandManager::Instance().PrintError("actions are made once the managers are initialized");
    return false;
}

// Candidates for an action argument: the actions whose names contain the typed text.
void CompleteAction(const char* before, const char* last, TCompletionList& candidates,
                    TCompletionList& descriptions)
{
    // Each match adds one candidate (the text before the argument, the action name and a space)
    // and exactly one description, empty for an unbound action, so the two lists stay index for
    // index. The description names both inputs when a secondary exists, otherwise the primary
    // input and its driver name.
    TInputManager& input = TInputManager::Instance();
    char text[256];
    for (u32 i = 0; i < input.GetActionCount(); ++i)
    {
        const TInputAction* action = input.GetAction(i);
        // An empty typed text matches every action.
        if (!std::strstr(action->Name.GetText(), last))
            continue;
        FormatStringN(text, sizeof text, "%s%s ", before, action->Name.GetText());
        AddCompletion(candidates, text);
        if (action->pSecondary)
            FormatStringN(text, sizeof text, "%s|090%s", InputName(action->pPrimary),
                          InputName(action->pSecondary));
        else if (action->pPrimary)
            FormatStringN(text, sizeof text, "%s|090^l%s", InputName(action->pPrimary),
                          InputSecondText(action->pPrimary));
        else
            text[0] = 0;
        AddCompletion(descriptions, text);
    }
}

// Candidates for an input argument: the registered inputs whose names contain the typed text.
void CompleteInput(const char* before, const char* last, TCompletionList& candidates,
                   TCompletionList& descriptions)
{
    TInputManager& input = TInputManager::Instance();
    char text[256];
    for (u32 i = 0; i < input.GetInputCount(); ++i)
    {
        TInput* candidate = input.GetInputAt(static_cast<i32>(i));
        if (!std::strstr(InputName(candidate), last))
            continue;
        FormatStringN(text, sizeof text, "%s%s ", before, InputName(candidate));
        AddCompletion(candidates, text);
        // The description is the input's driver name, one per candidate as above.
        AddCompletion(descriptions, InputSecondText(candidate));
    }
}
} // namespace

class TCommandaction_bind : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Needs two arguments (action, first input) and takes an optional third (second input);
        // nothing happens outside the run pass or before the managers are initialized.
        if (!CheckAtLeast(instruction, 2) || prepare != COMMAND_RUN || !ActionsOpen())
            return;
        TCommandManager& commands = TCommandManager::Instance();
        TInputManager& input = TInputManager::Instance();
        // A damaged line (a quote moved) leaves the name empty: the line says so and the other
        // lines and cached scripts are kept.
        if (!*CommandArgument(instruction, 0).GetText())
        {
            commands.PrintError("action.bind without an action name: the line is refused");
            return;
        }
        // A null from CreateAction ends the line without a message here.
        TInputAction* target = input.CreateAction(CommandArgument(instruction, 0), 0);
        if (!target)
            return;
        const i32 first = input.FindInputIndex(CommandArgument(instruction, 1));
        const i32 second =
            instruction.nArgumentCount >= 3 ? input.FindInputIndex(CommandArgument(instruction, 2)) : -1;
        // Both inputs are checked before refusing, so one line reports every undeclared input; the
        // bind is made only when all given inputs are known, and without a third argument no
        // second input is bound.
        if (first < 0)
            commands.PrintError("'%s': undeclared input", CommandArgument(instruction, 1).GetText());
        if (instruction.nArgumentCount >= 3 && second < 0)
            commands.PrintError("'%s': undeclared input", CommandArgument(instruction, 2).GetText());
        if (first < 0 || (instruction.nArgumentCount >= 3 && second < 0))
            return;
        input.BindAction(target, input.GetInputAt(first), second >= 0 ? input.GetInputAt(second) : nullptr);
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        // Token 1 is the action name, tokens 2 and 3 are inputs.
        if (tokenCount == 1)
            CompleteAction(before, last, candidates, descriptions);
        else if (tokenCount == 2 || tokenCount == 3)
            CompleteInput(before, last, candidates, descriptions);
    }
};

class TCommandaction_record : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        if (!CheckAtLeast(instruction, 2) || prepare != COMMAND_RUN || !ActionsOpen())
            return;
        TInputManager& input = TInputManager::Instance();
        TCommandManager& commands = TCommandManager::Instance();
        // Binds the one input as the action's only input, dropping any second one; the action is
        // checked first, so a line with both names unknown reports only the action.
        TInputAction* action = input.FindAction(CommandArgument(instruction, 0));
        TInput* recorded = input.GetInputAt(input.FindInputIndex(CommandArgument(instruction, 1)));
        if (!action)
            commands.PrintError("'%s': undeclared action", CommandArgument(instruction, 0).GetText());
        else if (!recorded)
            commands.PrintError("'%s': undeclared input", CommandArgument(instruction, 1).GetText());
        else
            input.BindAction(action, recorded, nullptr);
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        if (tokenCount == 1)
            CompleteAction(before, last, candidates, descriptions);
        else if (tokenCount == 2)
            s_RecordInput.Start(before);
    }
};

class TCommandaction_unbind : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Exactly one argument; unbinding sets both inputs to null and keeps the action itself.
        if (!CheckExactly(instruction, 1) || prepare != COMMAND_RUN || !ActionsOpen())
            return;
        TInputManager& input = TInputManager::Instance();
        TInputAction* action = input.FindAction(CommandArgument(instruction, 0));
        if (!action)
            TCommandManager::Instance().PrintError("'%s': undeclared action",
                                                   CommandArgument(instruction, 0).GetText());
        else
            input.BindAction(action, nullptr, nullptr);
    }

    void Complete(const char* before, i32 tokenCount, const char* last, TCompletionList& candidates,
                  TCompletionList& descriptions) override
    {
        if (tokenCount == 1)
            CompleteAction(before, last, candidates, descriptions);
    }
};

class TCommandaction_list : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // This command has no ActionsOpen check. The optional argument filters names by substring;
        // each action prints its name, primary input and driver, then a second Print for the
        // secondary when one is bound.
        if (prepare != COMMAND_RUN)
            return;
        TCommandManager& commands = TCommandManager::Instance();
        TInputManager& input = TInputManager::Instance();
        const char* filter = instruction.nArgumentCount >= 1 ? CommandArgument(instruction, 0).GetText() : "";
        for (u32 i = 0; i < input.GetActionCount(); ++i)
        {
            const TInputAction* action = input.GetAction(i);
            if (!std::strstr(action->Name.GetText(), filter))
                continue;
            commands.Print("   %s|180^F%s|320^k%s", action->Name.GetText(), InputName(action->pPrimary),
                           InputSecondText(action->pPrimary));
            if (action->pSecondary)
                commands.Print("|180^F%s|320^k%s", InputName(action->pSecondary),
                               InputSecondText(action->pSecondary));
        }
    }
};

class TCommandinput_echo : public TCommand
{
public:
    void Execute(TCommandInstruction& instruction, u32 prepare) override
    {
        // Makes the echo the input manager's capture, in the run pass only.
        if (prepare == COMMAND_RUN)
            TInputManager::Instance().SetCapture(&s_InputEcho);
    }
};

namespace
{
// The key is filled from whatever the parser holds even when the text is not known, with a zero
// value; the return tells the caller whether to trust it.
bool ParseKey(const char* text, TCommandKey& key)
{
    TInputKey parsed;
    const bool known = parsed.Parse(text);
    key = {parsed.nModifiers, parsed.nCode, 0};
    return known;
}

// The reverse of ParseKey, again with a zero value.
const char* KeyToText(const TCommandKey& key)
{
    return TInputKey::ToText({key.nModifiers, key.nCode, 0});
}

void WriteActions(TStream& stream)
{
    TInputManager::Instance().WriteActions(stream);
}

// The command manager reaches key parsing, key texts and the bind lines through these three
// functions.
const TCommandInputHooks s_InputHooks = {ParseKey, KeyToText, WriteActions};

TCommandaction_bind s_Commandaction_bind;
TCommandaction_record s_Commandaction_record;
TCommandaction_unbind s_Commandaction_unbind;
TCommandaction_list s_Commandaction_list;
TCommandinput_echo s_Commandinput_echo;

// Runs at static initialization: the hooks are set before the commands are registered, and the
// stored value only makes the lambda run.
const u32 s_nRegistered = [] {
    TCommandManager& manager = TCommandManager::Instance();
    manager.SetInputHooks(&s_InputHooks);
    manager.RegisterCommand("action_bind", "binds action with input", "Binds the action with an input.",
                            &s_Commandaction_bind, 0);
    manager.RegisterCommand("action_record", "record input action", "Record input action.",
                            &s_Commandaction_record, 0);
    manager.RegisterCommand("action_unbind", "unbinds action", "Unbinds the specified action.",
                            &s_Commandaction_unbind, 0);
    manager.RegisterCommand("action_list", "list actions", "List all actions and assigned input.",
                            &s_Commandaction_list, 0);
    manager.RegisterCommand("input_echo", "echo input", "Echo next input and put it on clipboard.",
                            &s_Commandinput_echo, 0);
    return 0u;
}();
} // namespace
