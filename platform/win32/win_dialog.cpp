// MessageBoxA on stderr, or through the presenter the window code installs.
#include "platform/win32/win_dialog.h"

#include "platform/win32/win_text.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

using Presenter = int (*)(HWND, const char*, const char*, UINT);
// Atomic because SetMessageBoxPresenter may run on one thread while another is in MessageBoxA;
// null means stderr.
std::atomic<Presenter> g_presenter{nullptr};

const char* IconName(UINT uType) {
  switch (uType & MB_ICONMASK) {
    case MB_ICONHAND:
      return "error";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONEXCLAMATION:
      return "warning";
    case MB_ICONASTERISK:
      return "information";
    default:
      return "message";
  }
}

const char* AnswerName(int answer) {
  switch (answer) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "Abort";
    case IDRETRY:
      return "Retry";
    case IDIGNORE:
      return "Ignore";
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    case IDTRYAGAIN:
      return "Try Again";
    case IDCONTINUE:
      return "Continue";
    default:
      return "?";
  }
}

}  // namespace

// Fills just the entries it counts; the rest of ids stays unset, so a caller must stop at the
// returned count.
int GetMessageBoxButtons(UINT uType, int* ids) {
  switch (uType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      ids[0] = IDOK, ids[1] = IDCANCEL;
      return 2;
    case MB_ABORTRETRYIGNORE:
      ids[0] = IDABORT, ids[1] = IDRETRY, ids[2] = IDIGNORE;
      return 3;
    case MB_YESNOCANCEL:
      ids[0] = IDYES, ids[1] = IDNO, ids[2] = IDCANCEL;
      return 3;
    case MB_YESNO:
      ids[0] = IDYES, ids[1] = IDNO;
      return 2;
    case MB_RETRYCANCEL:
      ids[0] = IDRETRY, ids[1] = IDCANCEL;
      return 2;
    case MB_CANCELTRYCONTINUE:
      ids[0] = IDCANCEL, ids[1] = IDTRYAGAIN, ids[2] = IDCONTINUE;
      return 3;
    default:
      ids[0] = IDOK;
      return 1;
  }
}

int GetMessageBoxDefaultAnswer(UINT uType) {
  int ids[3];
  const int count = GetMessageBoxButtons(uType, ids);
  // The default-button field counts in steps of 0x100, so the shift gives a zero-based index.
  // MB_YESNO | MB_DEFBUTTON2 gives 1 and answers IDNO; with MB_DEFBUTTON3 the index 2 is past the
  // two buttons and the answer falls back to IDYES.
  const int index = static_cast<int>((uType & MB_DEFMASK) >> 8);
  return ids[index < count ? index : 0];
}

void SetMessageBoxPresenter(Presenter presenter) { g_presenter.store(presenter); }

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const std::string text = Win32Big5ToUtf8(lpText ? lpText : "");
  const std::string caption = Win32Big5ToUtf8(lpCaption ? lpCaption : "Error");
  // Loaded once, so the null check and the call see the same pointer even if the presenter is
  // replaced in between.
  if (const Presenter presenter = g_presenter.load()) {
    const int answer = presenter(hWnd, text.c_str(), caption.c_str(), uType);
    // No answer has the value 0, so it can mark a box that was not shown; the code then goes on to
    // stderr.
    if (answer != 0) return answer;
  }
  const int answer = GetMessageBoxDefaultAnswer(uType);
  std::fprintf(stderr, "[%s] %s: %s (answered %s)\n", IconName(uType), caption.c_str(), text.c_str(),
               AnswerName(answer));
  std::fflush(stderr);
  return answer;
}
