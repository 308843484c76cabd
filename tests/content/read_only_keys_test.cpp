// Keys the saver only reads, with an access list that lets everyone read
// them and nobody change them, as a standard user meets an administrator's
// entries: the saver still finds its "InstallLocation" and its "Sound".
// Under Wine the registry enforces such lists, which the test checks first.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "saver_data.h"
#include "saver_identity.h"
#include "win_fixture.h"

namespace {

constexpr char kUninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string LongLower(const std::string &path) {
  char buf[MAX_PATH];
  DWORD n = GetLongPathNameA(path.c_str(), buf, sizeof buf);
  std::string s = n && n < sizeof buf ? buf : path;
  for (char &ch : s) ch = (char)tolower((unsigned char)ch);
  return s;
}

// A key with one value, made readable only; the handle taken before its
// rights went gives them back, so that the key can go at the end.
class ReadOnlyKey {
 public:
  ReadOnlyKey(HKEY root, const std::string &path, const char *name, DWORD type,
              const void *data, DWORD size)
      : root_(root), path_(path) {
    fixture::DeleteKeyTree(root, path);
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS)
      return;
    RegSetValueExA(key_, name, 0, type, (const BYTE *)data, size);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone))
      return;
    alignas(DWORD) char acl_bytes[128];
    ACL *acl = (ACL *)acl_bytes;
    SECURITY_DESCRIPTOR sd;
    restricted_ = InitializeAcl(acl, sizeof acl_bytes, ACL_REVISION) &&
                  AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone) &&
                  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
                  SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE) &&
                  RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, &sd) == ERROR_SUCCESS;
    FreeSid(everyone);
  }
  ~ReadOnlyKey() {
    if (!key_) return;
    SECURITY_DESCRIPTOR open;
    InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(&open, FALSE, nullptr, FALSE);
    RegSetKeySecurity(key_, DACL_SECURITY_INFORMATION, &open);
    RegCloseKey(key_);
    fixture::DeleteKeyTree(root_, path_);
  }
  ReadOnlyKey(const ReadOnlyKey &) = delete;
  ReadOnlyKey &operator=(const ReadOnlyKey &) = delete;

  bool restricted() const { return restricted_; }
  // The rights a fresh open with `access` gets: ERROR_SUCCESS or the error.
  LONG Open(REGSAM access) const {
    HKEY probe;
    LONG rc = RegOpenKeyExA(root_, path_.c_str(), 0, access, &probe);
    if (rc == ERROR_SUCCESS) RegCloseKey(probe);
    return rc;
  }

 private:
  HKEY root_;
  std::string path_;
  HKEY key_ = nullptr;
  bool restricted_ = false;
};

TEST(ReadOnlyKeys, InstallLocationAndSoundAreStillRead) {
  char name[kPathBuffer];
  ASSERT_TRUE(SaverName(nullptr, name));
  fixture::ScratchFolder install("install");
  const std::string location = install.path();
  ReadOnlyKey entry(HKEY_LOCAL_MACHINE, kUninstall + std::string(name), "InstallLocation",
                    REG_SZ, location.c_str(), (DWORD)location.size() + 1);
  const std::string title = fixture::UniqueName("Quiet Saver ");
  const DWORD off = 0;
  ReadOnlyKey settings(HKEY_CURRENT_USER, kSettingsRoot + title, "Sound",
                       REG_DWORD, &off, sizeof off);
  for (const ReadOnlyKey *key : {&entry, &settings}) {
    ASSERT_TRUE(key->restricted());
    ASSERT_EQ(key->Open(KEY_QUERY_VALUE), ERROR_SUCCESS);
    ASSERT_EQ(key->Open(KEY_SET_VALUE), ERROR_ACCESS_DENIED) << "the access list holds";
  }

  char folder[kPathBuffer];
  EXPECT_EQ(LongLower(ResolveDataFolder(folder)), LongLower(location + "\\"));
  EXPECT_EQ(ReadSoundSetting(title.c_str()), 0u) << "the songs stay off";
}

}  // namespace
