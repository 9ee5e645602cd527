// The key store: round trip through its file, value kinds, the atomic owner-only write and a
// damaged file.
#include "core/system/registrykey.h"

#include "testdirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace
{
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // An unset variable is saved as an empty string, so TearDown unsets it instead of setting
        // it to empty.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        m_OldConfig = old ? old : "";
        setenv("XDG_CONFIG_HOME", (m_Directory.Path() + "/config").c_str(), 1);
        m_OldProduct = *GetProductName();
        SetProductName(TName("morvanesim", true)); // as the program names itself
    }
    void TearDown() override
    {
        if (m_OldConfig.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", m_OldConfig.c_str(), 1);
        SetProductName(m_OldProduct);
    }
    TTestDirectory m_Directory;
    std::string m_OldConfig;
    TName m_OldProduct;
};
} // namespace

TEST_F(RegistryTest, ValuesSurviveInAStoreWrittenWholeForItsOwnerOnly)
{
    TRegistryKey& user = TRegistryKey::Root(REGISTRY_CURRENT_USER);
    TRegistryKey key;
    // Opening without create returns 0 while the key does not exist yet; the second call creates
    // it and returns nonzero.
    EXPECT_EQ(key.Open(user, "Software\\Brevicorn\\Account", false), 0u);
    ASSERT_NE(key.Open(user, "Software\\Brevicorn\\Account", true), 0u);

    const u32 autologin = 1;
    const u64 token = 0x1122334455667788ull;
    const u8 digest[32] = {1, 2, 3};
    EXPECT_EQ(key.SetValue("Username", REGISTRY_TEXT, "pilot", 6), 0u);
    EXPECT_EQ(key.SetValue("Autologin", REGISTRY_DWORD, &autologin, 4), 0u);
    EXPECT_EQ(key.SetValue("Password", REGISTRY_BINARY, digest, 32), 0u);
    EXPECT_EQ(key.SetValue("SecurityToken", REGISTRY_QWORD, &token, 8), 0u);
    key.Close();

    TRegistryKey again;
    TRegistryKey software;
    // Key names match regardless of case, and a path can be opened relative to an already opened
    // key.
    ASSERT_NE(software.Open(user, "software", false), 0u);
    ASSERT_NE(again.Open(software, "BREVICORN\\account", false), 0u);
    // A text is not a number.
    EXPECT_EQ(std::tuple(std::string("pilot"), 1u, 0u, token),
              std::tuple(std::string(again.GetUsername()), again.GetDword("Autologin"), again.GetDword("Username"),
                         again.GetSecurityToken()));
    // GetBinary returns 0 on success and reports the stored length through size; digest was {1, 2,
    // 3, 0...}, so read[2] is 3.
    u8 read[32] = {};
    u32 size = 32;
    EXPECT_EQ(again.GetBinary("Password", read, &size), 0u);
    EXPECT_EQ(std::tuple(32u, 3), std::tuple(size, static_cast<int>(read[2])));
    // An absent value gives a null pointer from GetValue and code 2 from QueryValue.
    EXPECT_EQ(std::tuple(static_cast<const void*>(nullptr), 2u),
              std::tuple(static_cast<const void*>(again.GetValue("Missing")), again.QueryValue("Missing")));
    // After the delete, the same read fails with code 1.
    EXPECT_EQ(again.DeleteValue("Password"), 0u);
    EXPECT_EQ(again.GetBinary("Password", read, &size), 1u);

    // The store is written whole, for its owner only.
    TRegistryKey update;
    ASSERT_NE(update.Open(TRegistryKey::Root(REGISTRY_CURRENT_USER), "Software\\Brevicorn\\AutoUpdate", true),
              0u);
    const std::string file = GetRegistryFile();
    EXPECT_EQ(file, m_Directory.Path() + "/config/morvanesim/registry.store");
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // Only the owner may read or write the store.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A new inode after the write shows the file was replaced, not rewritten in place.
    const ino_t before = info.st_ino;
    EXPECT_EQ(update.SetValue("SecurityToken", REGISTRY_QWORD, "12345678", 8), 0u);
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_NE(info.st_ino, before); // replaced by a rename, never rewritten in place
    // The temporary file the write goes through must not be left behind.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    // An unwritable folder fails the write and keeps the old store.
    const std::string folder = file.substr(0, file.rfind('/'));
    // A read-only folder blocks creating the replacement file; the access check skips the case
    // where the process can still write.
    chmod(folder.c_str(), 0500);
    if (access(folder.c_str(), W_OK) != 0) // root writes anyway
    {
        EXPECT_EQ(update.SetValue("SecurityToken", REGISTRY_QWORD, "87654321", 8), 2u);
        EXPECT_EQ(update.GetSecurityToken(), 0x3837363534333231ull);
    }
    // Restores write access so the test directory can be removed.
    chmod(folder.c_str(), 0700);
}

TEST_F(RegistryTest, AStoreThatCannotBeReadIsKeptAsideNeverOverwritten)
{
    const std::string file = GetRegistryFile();
    // The damaged store is moved to this name, beside the store path.
    const std::string aside = file + ".unreadable.1";
    struct TCase
    {
        const char* what;
        // Breaks the store holding "Account" (user "pilot") and then "AutoUpdate".
        std::function<void()> breakStore;
        const char* line;
        const char* userAfter; // what the store still reads
    };
    const TCase cases[] = {
        {"cut in its last key", [&] { std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3); },
         "damaged key store", "pilot"},
        {"a wrong version", [&] { std::ofstream(file, std::ios::binary) << "VREG\x02\0\0\0"; }, "damaged key store",
         ""},
        {"cut inside its first key's root word", [&] { std::filesystem::resize_file(file, 10); }, "damaged key store",
         ""},
        {"a folder where the file was",
         [&] {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         },
         "unreadable key store", ""},
    };
    // Each case writes a fresh two-key store, damages it, then reads and writes through the keys
    // it opened before the damage.
    for (const TCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        std::filesystem::remove_all(aside);
        std::filesystem::remove_all(file);
        TRegistryKey account, update;
        ASSERT_NE(account.Open(TRegistryKey::Root(REGISTRY_CURRENT_USER), "Software\\Brevicorn\\Account", true), 0u);
        ASSERT_EQ(account.SetValue("Username", REGISTRY_TEXT, "pilot", 6), 0u);
        ASSERT_NE(update.Open(TRegistryKey::Root(REGISTRY_CURRENT_USER), "Software\\Brevicorn\\AutoUpdate", true), 0u);
        ASSERT_EQ(update.SetValue("SecurityToken", REGISTRY_QWORD, "12345678", 8), 0u);
        test.breakStore();
        const bool folder = std::filesystem::is_directory(file);
        // Keeps the damaged bytes so they can be compared with the aside copy; ReadFile takes a
        // path relative to the test directory.
        const std::string broken = folder ? "" : m_Directory.ReadFile(file.substr(m_Directory.Path().size() + 1));

        // Cutting the end of the store loses only the last key, so Account still reads "pilot";
        // the other kinds of damage lose both keys.
        EXPECT_STREQ(account.GetUsername(), test.userAfter);
        // The log names the kind of failure, "damaged" or "unreadable".
        EXPECT_NE(m_Directory.ReadFile("system.log").find(test.line), std::string::npos);
        ASSERT_TRUE(std::filesystem::exists(aside)) << "kept aside";
        if (!folder)
            EXPECT_EQ(m_Directory.ReadFile(aside.substr(m_Directory.Path().size() + 1)), broken);
        // The next write makes a new store beside it, holding what was read before the damage.
        const u32 autologin = 1;
        // This write must succeed and make a new store without touching the aside copy.
        EXPECT_EQ(account.SetValue("Autologin", REGISTRY_DWORD, &autologin, 4), 0u);
        EXPECT_EQ(std::tuple(1u, std::string(test.userAfter)),
                  std::tuple(account.GetDword("Autologin"), std::string(account.GetUsername())));
        // The aside copy stays a folder exactly when the store had been replaced by a folder.
        EXPECT_EQ(std::filesystem::is_directory(aside), folder);
        if (!folder)
            EXPECT_EQ(m_Directory.ReadFile(aside.substr(m_Directory.Path().size() + 1)), broken) << "untouched";
    }
    std::filesystem::remove_all(aside);
}
