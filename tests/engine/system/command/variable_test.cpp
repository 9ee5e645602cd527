#include "commandfixture.h"
#include "testcommands.h"

#include "engine/system/command/deferredvariable.h"


namespace
{

// A variable whose default stores no value.
TTestVariable s_TestUntyped("test_untyped", 0, TVariableValue{});

// An integer that refuses negative values, saying so, as a variable does whose value cannot be
// applied now.
class TRefusingVariable : public TVariable
{
public:
    TRefusingVariable() : TVariable("test_refusing", "Refuses negative values.", 0) { m_Value.SetInt(7); }
    void OnChange() override
    {
        if (m_Value.nInt < 0)
            TCommandManager::Instance().PrintError("negative values are refused");
    }
};
TRefusingVariable s_TestRefusing;

class VariableTest : public CommandTest
{
protected:
    // Runs "set" the way the set command does: the value texts as names.
    static void Assign(TVariable& variable, std::initializer_list<const char*> texts)
    {
        std::vector<TName> values;
        for (const char* text : texts)
            values.push_back(TName(text, true));
        ASSERT_EQ(variable.Assign(values.data(), static_cast<u32>(values.size())), 0u);
    }
};

// Hexadecimal text, names and vectors: SettingsTest, which writes them back.
TEST_F(VariableTest, SetConvertsDecimalTextOfEveryWidthAndRefusesAnUntypedVariable)
{
    Assign(g_TestInt64, {"-9000000000"});
    EXPECT_EQ(g_TestInt64.GetValue().nInt64, -9000000000ll);
    Assign(g_TestColour, {"255"});
    EXPECT_EQ(g_TestColour.GetValue().nColour, 255u);
    for (TTestVariable* variable : {&g_TestInt64, &g_TestColour})
    {
        EXPECT_TRUE(variable->GetFlags() & VARIABLE_CHANGED);
        EXPECT_GT(variable->nChanges, 0);
    }
    const TName one("1");
    EXPECT_EQ(s_TestUntyped.Assign(&one, 1), 1u);
    EXPECT_EQ(s_TestUntyped.nChanges, 0);
    EXPECT_FALSE(s_TestUntyped.GetFlags() & VARIABLE_CHANGED);
}

// More values than a variable holds are a line run into the next (a line feed lost), refused with
// its file and line, never cut to the first; a value its variable refuses does not stay set,
// so the settings never write it back.
TEST_F(VariableTest, SetRefusesMoreValuesThanTheVariableHoldsAndValuesItsVariableRefuses)
{
    WriteFile("system/values.icom", "set test.int 5 set test.float 2\n"
                                    "set test.vector 1 2 3 4 5\n"
                                    "set test.vector 1 2 3 0.5\n"
                                    "set test.refusing -1\n"
                                    "set test.name \"gate two\" \"gate three\"\n");
    s_TestRefusing.SetFlags(0);
    ASSERT_EQ(Manager().Execute("values"), SCRIPT_OK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{
                           "^Isystem/values.icom(1): error: 'test.int' takes 1 value (4 given): not set",
                           "^Isystem/values.icom(2): error: 'test.vector' takes 4 values (5 given): not set",
                           "^Isystem/values.icom(4): error: negative values are refused",
                           "^Isystem/values.icom(5): error: 'test.name' takes 1 value (2 given): not set"}));
    EXPECT_EQ(g_TestInt.GetValue().nInt, 7);
    EXPECT_EQ(g_TestVector.GetValue().aVector[3], 0.5f) << "the line of four values is set";
    EXPECT_EQ(s_TestRefusing.GetValue().nInt, 7);
    for (const TVariable* variable : {static_cast<const TVariable*>(&g_TestInt), static_cast<const TVariable*>(&g_TestFloat),
                                      static_cast<const TVariable*>(&g_TestName),
                                      static_cast<const TVariable*>(&s_TestRefusing)})
        EXPECT_FALSE(variable->GetFlags() & VARIABLE_CHANGED) << variable->GetName().GetText();
    EXPECT_EQ(g_TestInt.nChanges, 0);
    // A value it takes is set, and kept.
    Manager().ExecuteText("set test.refusing 3");
    EXPECT_EQ(s_TestRefusing.GetValue().nInt, 3);
    EXPECT_TRUE(s_TestRefusing.GetFlags() & VARIABLE_CHANGED);
    s_TestRefusing.SetInt(7);
    s_TestRefusing.SetFlags(0);
}

} // namespace
