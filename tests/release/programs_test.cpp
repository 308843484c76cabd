// What each program of the download declares to Windows: its manifest
// (RT_MANIFEST 1, read as the loader reads it and as text, since Wine treats
// every process as DPI aware whatever it declares), its PE header (large-
// address-aware, no link time stamp) and its version resource (the build's
// one version). Run on the build's programs, and by the release test on the
// programs unzipped from the download (ORVELL_PROGRAMS).
#undef _WIN32_WINNT
// Has to stand before the first include of windows.h, because the Windows headers read it to
// decide which declarations they offer; 0x0601 stands for Windows 7.
#define _WIN32_WINNT 0x0601
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "orvell_version.h"
#include "release_programs.h"
#include "win_fixture.h"

// Test names and messages show the program's file name.
void PrintTo(const ReleaseProgram &p, std::ostream *os) { *os << p.file; }

namespace {

// Each test runs once per program; the parameter gives the file name and the values expected of
// that program, such as its run level and description.
class Program : public testing::TestWithParam<ReleaseProgram> {
 protected:
  std::string Path() const { return fixture::Deliverable(GetParam().file); }
};

// The manifest resource's text, or "" when the program has none.
std::string ManifestText(const std::string &path) {
  std::string text;
  // Mapped as data only, so none of the program's code runs and its imports are not resolved.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return text;
  // 24 is the resource type RT_MANIFEST. A failure at any of these steps passes on as null and
  // leaves the text empty, which the caller asserts against.
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const char *bytes = loaded ? (const char *)LockResource(loaded) : nullptr;
  // The resource carries its own size and need not end in a zero byte. The bytes belong to the
  // module, so they are copied before FreeLibrary.
  if (bytes) text.assign(bytes, SizeofResource(module, found));
  FreeLibrary(module);
  return text;
}

// Everything from "<tag" to its element's end: "/>" or "</tag>".
std::vector<std::string> Elements(const std::string &xml, const std::string &tag) {
  std::vector<std::string> found;
  // Each search resumes one character past the last match, so elements nested inside one already
  // found are found as well.
  for (size_t at = 0; (at = xml.find("<" + tag, at)) != std::string::npos; at++) {
    const char after = xml[at + 1 + tag.size()];
    // The name must end here, or a search for "dpiAware" would also count "dpiAwareness" and the
    // tests that expect exactly one element would fail.
    if (after != ' ' && after != '>' && after != '/') continue;
    const size_t open_end = xml.find('>', at);
    // An element that is never closed ends the search; those found before it are still returned.
    if (open_end == std::string::npos) break;
    size_t end = open_end + 1;
    if (xml[open_end - 1] != '/') {
      const size_t close = xml.find("</" + tag + ">", open_end);
      if (close == std::string::npos) break;
      // The 3 counts "</" and ">": for "dpiAware" the closing tag is 8 + 3 = 11 characters long.
      end = close + tag.size() + 3;
    }
    found.push_back(xml.substr(at, end - at));
  }
  return found;
}

bool Has(const std::string &element, const std::string &words) {
  return element.find(words) != std::string::npos;
}

TEST_P(Program, ManifestDeclaresDpiCommonControlsSystemsAndElevation) {
  const std::string xml = ManifestText(Path());
  ASSERT_FALSE(xml.empty()) << Path() << " has no manifest resource 1";

  const std::vector<std::string> aware = Elements(xml, "dpiAware"),
                                 awareness = Elements(xml, "dpiAwareness");
  ASSERT_EQ(aware.size(), 1u) << xml;
  // The words run from the namespace's closing quote to the "<" after the value, so the setting
  // must be in that namespace and its value must be exactly this, with nothing before or after it.
  EXPECT_TRUE(Has(aware[0], "\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm<"))
      << aware[0];
  ASSERT_EQ(awareness.size(), 1u) << xml;
  EXPECT_TRUE(Has(awareness[0],
                  "\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2<"))
      << awareness[0];

  bool common_controls_6 = false;
  // Other identities, such as the program's own, are passed over. If several name the common
  // controls, the last one decides.
  for (const std::string &identity : Elements(xml, "assemblyIdentity"))
    if (Has(identity, "name=\"Microsoft.Windows.Common-Controls\""))
      common_controls_6 = Has(identity, "version=\"6.0.0.0\"") &&
                          Has(identity, "publicKeyToken=\"6595b64144ccf1df\"") &&
                          Has(identity, "processorArchitecture=\"x86\"");
  EXPECT_TRUE(common_controls_6) << xml;

  // Vista, 7, 8, 8.1, and 10 and 11 (which share one identifier).
  std::string systems;
  // Joined into one string, so neither the order of the elements nor further systems among them
  // matter.
  for (const std::string &os : Elements(xml, "supportedOS")) systems += os;
  for (const char *id : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}",
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                         "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
                         "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
    EXPECT_TRUE(Has(systems, id)) << id;

  const std::vector<std::string> level = Elements(xml, "requestedExecutionLevel");
  ASSERT_EQ(level.size(), 1u) << xml;
  EXPECT_TRUE(Has(level[0], GetParam().administrator ? "level=\"requireAdministrator\""
                                                       : "level=\"asInvoker\""))
      << level[0];
}

// The loader takes the manifest: an activation context made from it
// resolves the common controls and answers the DPI settings and run level.
TEST_P(Program, LoaderReadsTheManifest) {
  const std::string path = Path();
  ACTCTXA request = {};
  request.cbSize = sizeof request;
  // Without this flag lpResourceName would be ignored.
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.lpResourceName = MAKEINTRESOURCEA(1);
  HANDLE context = CreateActCtxA(&request);
  // CreateActCtx reports failure as INVALID_HANDLE_VALUE, not as null.
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << path << ": error " << GetLastError();

  struct Setting {
    const wchar_t *space, *name, *value;
  };
  for (const Setting &s : {Setting{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                   L"dpiAware", L"true/pm"},
                           Setting{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                   L"dpiAwareness", L"PerMonitorV2"}}) {
    // Starts empty, so a query that fails compares as a plain mismatch below. The 64 passed to the
    // query counts wide characters, not bytes.
    wchar_t value[64] = L"";
    SIZE_T written = 0;
    EXPECT_TRUE(QueryActCtxSettingsW(0, context, s.space, s.name, value, 64, &written));
    EXPECT_EQ(std::wstring(value), s.value);
  }

  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run = {};
  // The context is passed by handle, so it never has to be activated on this thread.
  ASSERT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &run,
                           sizeof run, nullptr));
  EXPECT_EQ(run.RunLevel, GetParam().administrator ? ACTCTX_RUN_LEVEL_REQUIRE_ADMIN
                                                   : ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(run.UiAccess, 0u);
  ReleaseActCtx(context);
}

TEST_P(Program, LargeAddressAwareWithoutLinkTime) {
  std::string bytes;
  ASSERT_TRUE(fixture::ReadFile(Path(), &bytes));
  // The order of the checks matters: the DOS header is read only once the file is known to hold
  // it, and the offset found there is used only once the whole NT header is known to fit. Testing
  // pe > 0 first keeps a negative offset from turning into a huge size_t.
  ASSERT_GT(bytes.size(), sizeof(IMAGE_DOS_HEADER));
  const LONG pe = ((const IMAGE_DOS_HEADER *)bytes.data())->e_lfanew;
  ASSERT_TRUE(pe > 0 && (size_t)pe + sizeof(IMAGE_NT_HEADERS32) <= bytes.size());
  const IMAGE_NT_HEADERS32 *nt = (const IMAGE_NT_HEADERS32 *)(bytes.data() + pe);
  ASSERT_EQ(nt->Signature, (DWORD)IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_TRUE(nt->FileHeader.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE);
  EXPECT_EQ(nt->FileHeader.TimeDateStamp, 0u) << "a link time makes every build differ";
}

TEST_P(Program, VersionResourceSaysTheOneVersion) {
  // Read from a copy under another name: for any file named
  // "uninstaller.exe", Wine's version reader finds its own built-in
  // uninstaller, which has no version resource.
  fixture::ScratchFolder scratch("version");
  const std::string path = scratch / (std::string("copy of ") + GetParam().file);
  // TRUE makes the copy fail if the target already exists.
  ASSERT_TRUE(CopyFileA(Path().c_str(), path.c_str(), TRUE)) << Path();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  ASSERT_GT(size, 0u) << path << " has no version resource";
  // Owns the whole version block; the pointers that VerQueryValue hands out below point into it,
  // so it must outlive them.
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO *fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", (void **)&fixed, &length));
  ASSERT_GE(length, sizeof *fixed);
  // MAKELONG takes the low word first. Version 3.7.2 would give high 0x00030007 and low
  // 0x00020000, the fourth number being 0.
  const DWORD high = MAKELONG(ORVELL_VERSION_MINOR, ORVELL_VERSION_MAJOR),
              low = MAKELONG(0, ORVELL_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);

  struct Value {
    const char *name, *text;
  };
  for (const Value &v : {Value{"FileVersion", ORVELL_VERSION_TEXT},
                         Value{"ProductVersion", ORVELL_VERSION_TEXT},
                         Value{"ProductName", ORVELL_PRODUCT_NAME},
                         Value{"FileDescription", GetParam().description},
                         Value{"OriginalFilename", GetParam().file},
                         Value{"LegalCopyright", ORVELL_COPYRIGHT}}) {
    char *text = nullptr;
    // The strings are looked up under language 0409 (US English) and code page 04e4 (1252); a
    // resource that files them under another pair fails here even if its texts are right.
    const std::string query = std::string("\\StringFileInfo\\040904e4\\") + v.name;
    ASSERT_TRUE(VerQueryValueA(info.data(), query.c_str(), (void **)&text, &length)) << v.name;
    EXPECT_STREQ(text, v.text) << v.name;
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, so "uninstaller.exe"
// becomes "uninstaller_exe". The names must also stay distinct: two files that differ only in
// punctuation would clash.
std::string ProgramName(const testing::TestParamInfo<ReleaseProgram> &info) {
  std::string name;
  // The cast is needed because isalnum is undefined for negative char values.
  for (const char *c = info.param.file; *c; c++) name += isalnum((unsigned char)*c) ? *c : '_';
  return name;
}

// A program added to kReleasePrograms gets every test above without further changes here.
INSTANTIATE_TEST_SUITE_P(Download, Program, testing::ValuesIn(kReleasePrograms), ProgramName);

}  // namespace
