#pragma once
// A scratch folder for the file-backed streams, with the file system unlocked while it exists
// and a system log of its own ("user/system.log").
#include "support/scratchworkingfolder.h"

#include <gtest/gtest.h>

#include <string>

class StreamFolderTest : public testing::Test
{
protected:
    TName File(const std::string& name) const { return TName((m_Path + "/" + name).c_str(), true); }
    std::string Read(const std::string& name) const { return m_Folder.ReadFile(name); }
    // Writes the file and returns its name.
    TName Write(const std::string& name, const std::string& content) const
    {
        m_Folder.WriteFile(name, content);
        return File(name);
    }

    std::string SystemLog() const { return m_Folder.SystemLog(); }

    TScratchWorkingFolder m_Folder{"stream"};
    const std::string m_Path = m_Folder.Path();
};
