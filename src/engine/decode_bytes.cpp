#include "decode_bytes.h"

#include "codepage.h"
#include "error.h"
#include "unicode.h"

std::u16string DecodeBytes(std::string_view Bytes_A, int32_t USER_ANSI)
{
    switch (USER_ANSI) {
    case 1200: return DecodeUtf16(Bytes_A, ByteOrder::LittleEndian);
    case 1201: return DecodeUtf16(Bytes_A, ByteOrder::BigEndian);
    case 65001: return DecodeUtf8Strict(Bytes_A).value_or(std::u16string());
    case 0: USER_ANSI = codepage::AnsiCodePage(); break;
    }
    if (!codepage::Exists(USER_ANSI)) throw Error("Invalid code page");
    return codepage::Decode(USER_ANSI, Bytes_A);
}
