#include "content_reader.h"

#include <cstring>

#ifdef _WIN32
#include "saver_identity.h"
#include "win_fixture.h"
#endif

namespace fixture {
namespace {

uint32_t ReadAtMemory(void *file, uint32_t offset, void *buffer, uint32_t size) {
  const std::string &s = *(const std::string *)file;
  if (offset >= s.size()) return 0;
  uint32_t n = (uint32_t)(s.size() - offset) < size ? (uint32_t)(s.size() - offset) : size;
  memcpy(buffer, s.data() + offset, n);
  return n;
}

ReadBack ReadWith(const content::ContentFile &f) {
  ReadBack r;
  r.scene_ok = content::ReadSceneContent(f, &r.scene);
  r.banner = content::ReadBannerText(f);
  r.dialog_ok = content::ReadDialogTexts(f, &r.title, &r.description);
  return r;
}

}  // namespace

content::ContentFile MemoryContentFile(const std::string *bytes) {
  return {(void *)bytes, ReadAtMemory};
}

ReadBack ReadContentBytes(const std::string &bytes) {
#ifdef _WIN32
  ScratchFolder folder("reader");
  std::string path = folder / "Saver.dat";
  WriteFile(path, bytes);
  HFILE file = OpenSaverDataFile(path.c_str());
  if (file == HFILE_ERROR) return {};
  ReadBack r = ReadWith(ContentFileOf(&file));
  _lclose(file);
  return r;
#else
  return ReadWith(MemoryContentFile(&bytes));
#endif
}

}  // namespace fixture
