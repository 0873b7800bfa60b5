#include "decode_bytes.h"

#include "codepage.h"
#include "base/error.h"
#include "unicode.h"

std::u16string DecodeBytes(std::string_view Bytes_A, int32_t USER_ANSI)
{
    // 0 first: where the ANSI code page is UTF-8, it decodes as strictly as 65001.
    if (USER_ANSI == 0) USER_ANSI = codepage::AnsiCodePage();
    switch (USER_ANSI) {
    case 1200: return DecodeUtf16(Bytes_A, ByteOrder::LittleEndian);
    case 1201: return DecodeUtf16(Bytes_A, ByteOrder::BigEndian);
    case 65001: return DecodeUtf8Strict(Bytes_A).value_or(std::u16string());
    }
    if (!codepage::Exists(USER_ANSI)) throw Error("Invalid code page");
    return codepage::Decode(USER_ANSI, Bytes_A);
}
