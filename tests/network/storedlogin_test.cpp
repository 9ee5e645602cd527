// The stored login in the key store: the three values and their flags, and what loading finds.
#include "accountfixture.h"
#include "core/system/registrykey.h"
#include "network/account/storedlogin.h"

namespace
{
class StoredLoginTest : public AccountTest
{
protected:
    // The values kept, each as "name kind bytes".
    static std::vector<std::string> Stored()
    {
        TRegistryKey key;
        std::vector<std::string> values;
        if (key.Open(TRegistryKey::Root(REGISTRY_CURRENT_USER), "Software\\Brevicorn\\Account", false))
            for (const char* name : {"Username", "Password", "Autologin"})
                if (const TRegistryValue* value = key.GetValue(name))
                    values.push_back(name + (" " + std::to_string(value->kind) + " ") +
                                     std::string(reinterpret_cast<const char*>(value->data), value->size));
        return values;
    }
};
} // namespace

TEST_F(StoredLoginTest, FlagsDecideWhatIsKept)
{
    TAccountData account;
    EXPECT_EQ(LoadStoredLogin(account), 1u);
    account.Username = "pilot";
    for (u32 i = 0; i < ACCOUNT_DIGEST_SIZE; ++i)
        account.aPasswordDigest[i] = static_cast<u8>(i + 1);

    // 7: all three values, "Autologin" 1.
    EXPECT_EQ(SaveStoredLogin(account, 7), 0u);
    const std::string digest(reinterpret_cast<const char*>(account.aPasswordDigest), 32);
    EXPECT_EQ(Stored(), (std::vector<std::string>{std::string("Username 4 pilot", 17), "Password 1 " + digest,
                                                   std::string("Autologin 2 \1\0\0\0", 16)}));
    EXPECT_EQ(GetStoredAutologin(), 1u);
    EXPECT_EQ(std::vector<bool>({HasStoredPassword("pilot"), HasStoredPassword(nullptr), HasStoredPassword("other")}),
              std::vector<bool>({true, true, false}));
    TAccountData loaded;
    EXPECT_EQ(LoadStoredLogin(loaded), 0u);
    EXPECT_STREQ(loaded.Username.GetText(), "pilot");
    EXPECT_EQ(std::memcmp(loaded.aPasswordDigest, account.aPasswordDigest, 32), 0);
    // The stored digest stands for the placeholder: the credentials take it, the login sends it.
    TAccountServerPeer server;
    UseServers({server.Port()});
    EXPECT_EQ(Protocol().SetCredentials(u"Pilot", nullptr), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Protocol().GetAccount().aPasswordDigest), 32), digest);
    ASSERT_EQ(Protocol().RequestLogin(u"pilot", nullptr, u"", true), 0u);
    EXPECT_EQ(Settle().back(), "succeeded 3");
    EXPECT_EQ(server.Requests()[0].body.substr(4, 32), digest);
    m_Listener.calls.clear();

    // 1: the user name, the digest deleted, "Autologin" 0.
    EXPECT_EQ(SaveStoredLogin(account, 1), 0u);
    EXPECT_EQ(Stored(), (std::vector<std::string>{std::string("Username 4 pilot", 17), std::string("Autologin 2 \0\0\0\0", 16)}));
    EXPECT_EQ(GetStoredAutologin(), 0u);
    EXPECT_FALSE(HasStoredPassword("pilot"));
    EXPECT_EQ(LoadStoredLogin(loaded), 3u);

    // 0: all three removed, the key stays.
    EXPECT_EQ(SaveStoredLogin(account, 0), 0u);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(LoadStoredLogin(loaded), 2u);

    // A digest of the wrong size counts as none.
    TRegistryKey key;
    ASSERT_NE(key.Open(TRegistryKey::Root(REGISTRY_CURRENT_USER), "Software\\Brevicorn\\Account", true), 0u);
    key.SetValue("Username", REGISTRY_TEXT, "pilot", 6);
    for (u32 size : {31u, 33u})
    {
        key.SetValue("Password", REGISTRY_BINARY, std::string(size, 'd').data(), size);
        EXPECT_EQ(LoadStoredLogin(loaded), 4u) << size;
        EXPECT_FALSE(HasStoredPassword("pilot")) << size;
    }
    // The login with the stored password then fails without a connection.
    ASSERT_EQ(Protocol().RequestLogin(u"pilot", nullptr, u"", true), 0u);
    EXPECT_EQ(Settle(), (std::vector<std::string>{"failed 3 7"}));
}
