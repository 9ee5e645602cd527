#pragma once
// The system log's lines while it lives, how many hold a text and where the first one is.
#include "core/system/log.h"

#include <string>
#include <vector>

class TLogLines : public TLogListener
{
public:
    TLogLines() { g_pSystemLog->SetListener(this); }
    ~TLogLines() override { g_pSystemLog->SetListener(nullptr); }
    void OnLogLine(u32, const char* text) override { lines.push_back(text); }
    u32 Count(const std::string& part) const
    {
        u32 n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // The index of the first line holding the text, -1 when none.
    i32 Find(const std::string& part) const
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(part) != std::string::npos)
                return static_cast<i32>(i);
        return -1;
    }
    std::vector<std::string> lines;
};
