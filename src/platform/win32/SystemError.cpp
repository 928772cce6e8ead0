#include "platform/SystemError.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace kv350 {

const int kSystemErrorNoDevice = ERROR_FILE_NOT_FOUND;
const int kSystemErrorBusy = ERROR_BUSY;
const int kSystemErrorNotOpen = ERROR_INVALID_HANDLE;

std::string systemErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return "system error " + std::to_string(error);
    std::string message = utf8FromWide(std::wstring_view(text, length));
    LocalFree(text);
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

OpenFailureCause openFailureCause(int error) {
    switch (error) {
        // Windows refuses a second open of a COM port with "access denied";
        // there are no per-user rights on serial ports to be missing.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_BUSY:
            return OpenFailureCause::InUse;
        default:
            return OpenFailureCause::Other;
    }
}

}  // namespace kv350
