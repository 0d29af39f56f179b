// play.exe, the Windows zip's launcher: plays gravemoor.exe (beside it) in
// this window and keeps the window open until a key is pressed, so that a
// double-click shows the whole game.
//
//   play.exe           asks for the seed, then plays it
//   play.exe SEED...   plays with these arguments, as gravemoor.exe SEED...
//
// What it is handed is data: the seed reaches the game as one argument,
// quoted for the C runtime's reading of a command line, and nothing runs
// it through a command interpreter. It reads only the seed's line from its
// input, so the name that follows, in a pipe or typed ahead, is the game's.
// Its exit status is the game's; 255 and a line on standard error when the
// seed cannot be handed over or the game cannot be started.
#include <windows.h>

#include <string>

#include "command_line.hpp"

namespace {

void write_text(DWORD which, const std::string& text) {
  DWORD written = 0;
  (void)WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written,
                  nullptr);
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// One line of input, without its line break. A console gives the typed
// characters themselves; a pipe or a file gives UTF-8 bytes, read one at a
// time so that not a byte past the line is taken from the game.
std::wstring read_line(HANDLE input) {
  std::wstring line;
  if (is_console(input)) {
    wchar_t chunk[256];
    DWORD got = 0;
    while (ReadConsoleW(input, chunk, 256, &got, nullptr) != 0 && got > 0) {
      line.append(chunk, got);
      if (line.back() == L'\n') break;
    }
  } else {
    std::string bytes;
    char byte = 0;
    DWORD got = 0;
    while (ReadFile(input, &byte, 1, &got, nullptr) != 0 && got == 1 && byte != '\n') {
      bytes += byte;
    }
    const int size = static_cast<int>(bytes.size());
    line.resize(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, nullptr, 0)));
    (void)MultiByteToWideChar(CP_UTF8, 0, bytes.data(), size, line.data(),
                              static_cast<int>(line.size()));
  }
  if (!line.empty() && line.back() == L'\n') line.pop_back();
  if (!line.empty() && line.back() == L'\r') line.pop_back();
  return line;
}

// Waits for a key as the window's last word; from a pipe or a file, for a
// byte or the end of it.
void wait_for_key(HANDLE input) {
  write_text(STD_OUTPUT_HANDLE, "\r\nPress any key to continue . . . ");
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode) != 0) {
    (void)SetConsoleMode(input, 0);
    INPUT_RECORD record{};
    DWORD got = 0;
    while (ReadConsoleInputW(input, &record, 1, &got) != 0) {
      if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0) {
        const WORD key = record.Event.KeyEvent.wVirtualKeyCode;
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && key != VK_CAPITAL &&
            key != VK_NUMLOCK && key != VK_SCROLL && key != VK_LWIN && key != VK_RWIN) {
          break;
        }
      }
    }
    (void)SetConsoleMode(input, mode);
  } else {
    char byte = 0;
    DWORD got = 0;
    (void)ReadFile(input, &byte, 1, &got, nullptr);
  }
  write_text(STD_OUTPUT_HANDLE, "\r\n");
}

// Ctrl-C ends the game, which the console tells as well, but not this
// window before its key.
BOOL WINAPI outlive_ctrl_c(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

int refuse(const char* why) {
  write_text(STD_ERROR_HANDLE, std::string("play: ") + why + "\r\n");
  wait_for_key(GetStdHandle(STD_INPUT_HANDLE));
  return 255;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // The game beside this program, whatever the folder it is started from.
  std::wstring game(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = GetModuleFileNameW(nullptr, game.data(), static_cast<DWORD>(game.size()));
    if (size == 0) return refuse("cannot find its own folder");
    if (size < game.size()) {
      game.resize(size);
      break;
    }
    game.resize(2 * game.size());
  }
  game.resize(game.find_last_of(L"\\/") + 1);
  game += L"gravemoor.exe";

  std::wstring line;
  append_quoted(line, game);
  if (argc > 1) {
    for (int i = 1; i < argc; ++i) {
      line += L' ';
      append_quoted(line, argv[i]);
    }
  } else {
    write_text(STD_OUTPUT_HANDLE, "Seed (a number; the same seed plays the same game): ");
    const std::wstring seed = read_line(input);
    write_text(STD_OUTPUT_HANDLE, "\r\n");
    // A command line ends at its first NUL: the game would get less than
    // was typed.
    if (seed.find(L'\0') != std::wstring::npos) return refuse("a seed cannot hold a NUL character");
    line += L' ';
    append_quoted(line, seed);
  }

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  for (const HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
      (void)SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
  }
  (void)SetConsoleCtrlHandler(outlive_ctrl_c, TRUE);
  PROCESS_INFORMATION process{};
  if (CreateProcessW(game.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    return refuse("cannot start gravemoor.exe: it must be in play.exe's folder");
  }
  (void)WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 255;
  (void)GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  wait_for_key(input);
  return static_cast<int>(status);
}
