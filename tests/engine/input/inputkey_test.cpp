/*
 * Checks that parsing key text yields the expected modifier bits and key code, that printing a
 * parsed key writes its modifiers in one fixed order, and that an unknown name makes Parse return
 * false and print one error. Each case parses into a fresh key, compares the printed lines,
 * modifiers and code, and optionally the printed text.
 */
#include "engine/input/inputkey.h"

#include "../localization/scratchfolder.h"


namespace
{
// Drops Parse's result, so it suits only the cases whose text is known to parse, as in the Equals
// check below.
TInputKey Parse(const char* text)
{
    TInputKey key;
    key.Parse(text);
    return key;
}

using InputKeyTest = ScratchFolderTest;
} // namespace

// Letters in either case, the modifier words in lower case only; a trailing plus belongs to
// the name. Modifiers print in one order; an unknown name is reported and leaves the code 0.
TEST_F(InputKeyTest, TextsParseToModifiersAndCodesAndPrintInOneOrder)
{
    // A code of kAny in a case skips the code check for that case.
    constexpr u32 kAny = ~0u;
    const struct
    {
        const char* text;
        u32 modifiers, code;
        const char* printed;
        // Only the "ctrl+Hyper" case sets this false, and only then is the error line expected.
        bool known = true;
    } cases[] = {{"shift+ctrl+F1", INPUT_KEY_SHIFT | INPUT_KEY_CTRL, 59, "shift+ctrl+F1"},
                 {"ctrl+shift+F1", INPUT_KEY_SHIFT | INPUT_KEY_CTRL, 59, "shift+ctrl+F1"},
                 {"alt+ctrl+shift+Delete", INPUT_KEY_SHIFT | INPUT_KEY_CTRL | INPUT_KEY_ALT, kAny,
                  "shift+ctrl+alt+Delete"},
                 {"f1", 0, 59, nullptr},
                 {"SPACE", 0, 57, nullptr},
                 {"Shift+F1", 0, 59, nullptr},
                 {"Num+", 0, 78, "Num+"},
                 {"shift+Num+", INPUT_KEY_SHIFT, 78, nullptr},
                 {"ctrl+Num+", INPUT_KEY_CTRL, 78, "ctrl+Num+"},
                 {"Num-", 0, kAny, "Num-"},
                 {"leftmousebutton", INPUT_KEY_MOUSE, INPUT_MOUSE_CODE, "LeftMouseButton"},
                 {"ctrl+Hyper", INPUT_KEY_CTRL, 0, nullptr, false},
                 {"", 0, 0, nullptr}};
    for (const auto& c : cases)
    {
        // Cleared before each case so the comparison sees that case's output alone.
        m_Printed.lines.clear();
        TInputKey key;
        EXPECT_EQ(key.Parse(c.text), c.known) << c.text;
        EXPECT_EQ(m_Printed.lines, c.known ? std::vector<std::string>{}
                                           : std::vector<std::string>{"^Ierror: 'Hyper': undeclared buffered input"});
        EXPECT_EQ(key.nModifiers, c.modifiers) << c.text;
        if (c.code != kAny)
            EXPECT_EQ(key.nCode, c.code) << c.text;
        // A null printed text skips the round-trip check, as for the lower-case and empty inputs.
        if (c.printed)
            EXPECT_STREQ(TInputKey::ToText(key), c.printed) << c.text;
    }
    EXPECT_TRUE(TInputKey::Equals(Parse("shift+ctrl+F1"), Parse("ctrl+shift+F1")));
}
