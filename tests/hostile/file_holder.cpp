// hostile_file_holder READY RELEASE MODE PATH: another program that keeps a
// file open. It opens PATH, sets the event READY, and closes the file when
// the event RELEASE is set (or after a minute). MODE "write" opens it for
// writing and lets others read and write, as an editor saving it would;
// "write-share-read" lets others only read; "exclusive" lets nobody in.
// Exits with 0, or 1 when the file does not open.
#include <windows.h>

#include <cstring>

int main(int argc, char **argv) {
  if (argc != 5) return 2;
  DWORD access = GENERIC_READ | GENERIC_WRITE, share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  if (strcmp(argv[3], "write-share-read") == 0) share = FILE_SHARE_READ;
  if (strcmp(argv[3], "exclusive") == 0) share = 0;
  HANDLE file = CreateFileA(argv[4], access, share, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]);
  HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
  if (ready) SetEvent(ready);
  if (release) WaitForSingleObject(release, 60000);
  CloseHandle(file);
  if (ready) CloseHandle(ready);
  if (release) CloseHandle(release);
  return 0;
}
