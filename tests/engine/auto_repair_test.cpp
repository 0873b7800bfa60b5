#include "engine/auto_repair.h"
#include "engine/misreading.h"
#include "engine/unicode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

extern const unsigned char kRightTexts[];
extern const size_t kRightTextsSize;

namespace {

// For messages: the text readable.
std::string Utf8(std::u16string_view text) { return EncodeUtf8(text).value_or("(not UTF-16)"); }

constexpr Misreading kUtf8AsLatin1{28591, 65001};
constexpr Misreading kUtf8As1252{1252, 65001};
constexpr Misreading kUtf8As1251{1251, 65001};

// Real sentences (from translated program messages) and how they were
// misread: each must come back exactly, by itself.
struct MisreadCase {
    const char* language;
    std::u16string sentence;
    Layers layers;
};

void PrintTo(const MisreadCase& c, std::ostream* os) { *os << c.language << ": " << Describe(c.layers); }

const MisreadCase kMisread[] = {
    {"ru", u"Ошибка аутентификации пользователя", {kUtf8As1251}},
    {"ru", u"базовый класс C++ не определен", {kUtf8As1252}},
    {"ru", u"Использование: x NETRC [ИМЯ_УЗЛА]", {{1252, 1251}}},
    {"ru", u"Имеются новые письма в папке x.", {{866, 1251}}},
    {"ru", u"Имеются новые письма в папке x.", {{1251, 866}}},
    {"ru", u"Имеются новые письма в папке x.", {{20866, 1251}}},
    {"ru", u"Имеются новые письма в папке x.", {{1251, 20866}}},
    {"ru", u"Не удалось открыть файл «x» — №5", {{1252, 1251}}},
    {"uk", u"Створюємо файл бібліотеки: x", {kUtf8As1251}},
    {"uk", u"Дата останнього латання: x", {{1252, 1251}}},
    {"bg", u"Имате нови писма в папка x.", {{1252, 1251}}},
    {"bg", u"Не може да се свържа с ypbind", {kUtf8As1251}},
    {"sr", u"Неподржана врста места 0", {kUtf8As1251}},
    {"sr", u"Неподржана врста места 0", {{866, 1251}}},
    {"el", u"Εξωτερικό περιθώριο σελίδας", {{1252, 1253}}},
    {"el", u"Κρυπτογραφημένα δεδομένα", {kUtf8As1252}},
    {"pl", u"Ostrzeżenie: hasło wygaśnie za 0 dzień.", {{1252, 1250}}},
    {"pl", u"Problem z przydzieleniem pamięci", {kUtf8As1252}},
    {"cs", u"nepodařilo se alokovat paměť", {{1252, 1250}}},
    {"cs", u"„x“ již definováno v mapě znaků", {kUtf8As1252}},
    {"hu", u"getcwd: nem érhetőek el a szülőkönyvtárak", {{1252, 1250}}},
    {"hu", u"Szolgáltatás gépnevének feloldása", {kUtf8As1252}},
    {"de", u"Fehler in der Verarbeitung der Adressliste: Größe unbekannt", {kUtf8As1252}},
    {"de", u"Die Änderungen können nicht übernommen werden.", {kUtf8AsLatin1}},
    {"de", u"Die Änderungen können nicht übernommen werden.", {kUtf8As1252, kUtf8As1252}},
    {"de", u"Die Änderungen können nicht übernommen werden.", {kUtf8As1252, kUtf8As1252, kUtf8As1252}},
    {"ru", u"Ошибка аутентификации пользователя", {kUtf8As1251, kUtf8As1252, kUtf8AsLatin1}},
    {"fr", u"Entrée dynamique DT_SYMTAB corrompue", {kUtf8As1252}},
    {"fr", u"Entrée dynamique DT_SYMTAB corrompue", {kUtf8AsLatin1}},
    {"fr", u"« Impossible de créer le répertoire » : x", {kUtf8As1252, kUtf8As1252}},
    {"es", u"x: Falló al actualizar el encabezado ELF: x", {kUtf8As1252}},
    {"pt", u"x: faltando palavra-chave “reorder-end”", {kUtf8As1252}},
    {"tr", u"Özgün sunumun kopyasına bağlantı kur", {{1252, 1254}}},
    {"tr", u"Mail kutusu dosyası için yetkiler ayarlanıyor", {kUtf8As1252}},
    // Its one letter beyond ASCII doubled: a run inside a word, no format's.
    {"fi", u"Tiedosto on jo olemassa, kirjoitetaanko sen päälle?", {{1251, 1252}}},
    {"he", u"בדיקת העדכונים נכשלה.", {{1252, 1255}}},
    {"he", u"איפוס מתווה שקופית", {kUtf8As1252}},
    {"lt", u"Čia galima priimti arba atmesti pataisas po vieną.", {{1252, 1257}}},
    {"lt", u"Atstumas iki kairiojo kadro krašto", {kUtf8As1252}},
    {"ja", u"インストールするファイル名が必要です", {{1252, 932}}},
    {"ja", u"複合文字言語用フォントの太さ", {kUtf8As1252}},
    {"zh_CN", u"输入/输出格式规范：使用 x 退出", {{1252, 936}}},
    {"zh_CN", u"ELF 文件数据编码不是小端序", {kUtf8AsLatin1}},
    {"zh_TW", u"「N」的值必須是正數。", {{28591, 950}}},
    {"zh_TW", u"警告: 無法找到任何符合尾序需求的目標", {kUtf8As1252}},
    {"ko", u"더 자세한 내용은 x을(를) 참고하십시오.", {{1252, 949}}},
    {"ko", u"메니페스트에 체크섬 없음", {kUtf8As1252}},
    // Each language's text read in its own Windows code page, or as Western.
    {"th", u"กระบวนแบบของกราฟิก", {{874, 65001}}},
    {"th", u"กระบวนแบบของกราฟิก", {{1252, 874}}},
    {"ar", u"أدخل ارتفاعًا للكائن المحدد.", {{1256, 65001}}},
    {"ar", u"أدخل ارتفاعًا للكائن المحدد.", {{1252, 1256}}},
    {"fa", u"امکان دسترسی وجود ندارد", {{1256, 65001}}},
    {"he", u"אזהרה: יותר מידי קבוצות", {{1255, 65001}}},
    {"vi", u"--no-proxy không dùng máy chủ ủy nhiệm.", {{1258, 65001}}},
    {"vi", u"--no-proxy không dùng máy chủ ủy nhiệm.", {{1252, 1258}}},
    {"ja", u"'root' のパスワードエントリがありません", {{932, 65001}}},
    // One kana between Latin words: a word of a script written without spaces.
    {"ja", u"Debian 12 'Bookworm' の DVD", {{932, 65001}}},
    {"zh_CN", u"--file-alignment 设置文件对齐边界", {{936, 65001}}},
    {"de", u"Fehler in der Verarbeitung der Adressliste: Größe unbekannt", {{1251, 1252}}},
    {"de", u"Fehler in der Verarbeitung der Adressliste: Größe unbekannt", {{850, 1252}}},
    {"fr", u"Impossible de créer le répertoire « x » : accès refusé", {{437, 1252}}},
    // One letter alone: its capital (Ú) is no lead byte of UTF-8 that lost
    // its next byte, which would be an Arabic letter inside a French word.
    {"fr", u"Relancer l'éditeur de liens avec un script de recouvrements", {{850, 1252}}},
    // One letter, whose misreading makes a word the language does not know
    // (Ó, n·mero) of one it knows (à, número).
    {"fr", u"Adapter à la page imprimable", {{850, 1252}}},
    {"es", u"El número de temporada del programa", {{850, 1252}}},
    // One letter made a sign inside its word (ü as ³): writers put none there.
    {"de", u"Datenübergabe unterbrochen (broken pipe)", {{850, 1252}}},
    // One sign made a capital inside its word (’ as Æ).
    {"fr", u"Pas d’accord avec la proposition", {{850, 1252}}},
    // One letter made a sign that touches its word at one end (¿ as ┐,
    // ó as ≤ and ¾, ü as ³): writers set such signs apart.
    {"es", u"¿Quiere continuar por el comienzo?", {{437, 1252}}},
    {"es", u"El servidor no aceptó la orden 'PROT x'.", {{437, 1252}}},
    {"es", u"El servidor no aceptó la orden 'PROT x'.", {{850, 1252}}},
    {"de", u"Fehler im übergebenen Passwort zum Laden in TPM.", {{850, 1252}}},
    // One letter among twenty characters and more (š as ð): the words
    // around it tell its language.
    {"lt", u"Nepavyko priskirti prašomo adreso", {{1252, 1257}}},
    {"ro", u"Nu se poate deschide fişierul de configurare", {{1252, 1250}}},
    // Bytes that two code pages give alike (ß is ▀ in 850 and in 866),
    // repaired into text that two code pages give alike: costed as the
    // likeliest of the four misreadings, 1252 read in a console.
    {"de", u"Gruppenfuß entfernen", {{850, 1252}}},
    // One letter made a middle dot inside its word (ú as ·): Catalan's
    // stands between two l's alone.
    {"es", u"El clúster de origen contiene transacciones preparadas", {{437, 1252}}},
    // And as a unit's product (N·m), among other misread letters.
    {"pt", u"Núm: Índ. Valor Nome", {{437, 1252}}},
    // Cyrillic capitals ending in a small letter (ДАТОТЕКу, ИПв6), which a
    // capital and a sign of Latin made one never make.
    {"sr", u"-a, --append-output=ДАТОТЕКА качи поруке у ДАТОТЕКу", {{1252, 65001}}},
    // Letters alike in a row, which a DOS console shows as box drawing alike
    // (РРРР as ╨╨╨╨).
    {"uk", u"Остання зміна пароля (РРРР-ММ-ДД)", {{866, 1251}}},
    // A word alone, whose letters as read EUC-KR would make ideographs of
    // (no Korean: it writes Hangul).
    {"kk", u"Рахмат", {{1252, 1251}}},
    // Kazakh typed with a Latin i amid its Cyrillic words.
    {"kk", u"Бiрiншi слайд көрсетілді", {kUtf8AsLatin1}},
    // Azerbaijani's schwa, a letter of the phonetic alphabet too.
    {"az", u"Faylı açmaq mümkün olmadı: əlaqə kəsildi", {kUtf8As1252}},
    // No-break spaces, which Czech sets after a one-letter word and French
    // inside its quotes and before a colon.
    {"cs", u"Nelze přečíst název souboru s\u00A0ladícími informacemi", {kUtf8As1252}},
    {"fr", u"Impossible d’ouvrir «\u00A0x\u00A0»\u00A0: accès refusé", {kUtf8As1252}},
    // Letters French writes seldom in program messages, often in prose.
    {"fr", u"Où est la gare ? Je ne suis pas sûr.", {kUtf8As1252}},
    // UTF-8 of every script, whether the model knows its language or not
    // (Myanmar and Tibetan it was never shown).
    {"hi", u"अधिकतम मूल्य से अधिक संकेत", {kUtf8As1252}},
    {"hi", u"अधिकतम मूल्य से अधिक संकेत", {kUtf8As1252, kUtf8As1252}},
    {"bn", u"অজানা ধরনের ভূমিকা", {kUtf8AsLatin1}},
    {"ta", u"அங்கத்தைத் தொகு", {kUtf8As1252}},
    {"ka", u"0 შვილი მოკვდა, მოველოდი 0", {kUtf8As1252}},
    {"hy", u"Ալքիմիական նշաններ", {kUtf8As1252}},
    {"am", u"ሁለት ጊዜ-መታ ያድርጉ ማስታወሻ ለ መጨመር", {kUtf8As1252}},
    {"km", u"កម្មវិធី​ជ្រើស​ឯកសារ", {kUtf8AsLatin1}},
    {"kk", u"Ілінген тыныс белгілері", {kUtf8As1251}},
    {"my", u"ကွန်ဂိုသမ္မတနိုင်ငံ", {kUtf8As1252}},
    {"dz", u"ཁྱད་ཆོས་ཞུན་དག", {kUtf8AsLatin1}},
    // Central European text of mail and pages in ISO 8859-2, whose š ž ť ľ ą ś ź
    // Windows-1250 gives for other bytes.
    {"cs", u"Příliš žluťoučký kůň úpěl ďábelské ódy.", {{28591, 28592}}},
    {"pl", u"Właściwości systemu: zażółć gęślą jaźń", {{28591, 28592}}},
    // French no-break spaces, which a DOS console shows as á (Erreur interneá: x).
    {"fr", u"Erreur interne\u00A0: impossible de lire le fichier", {{850, 1252}}},
    {"fr", u"Souhaitez-vous vraiment continuer\u00A0?", {{437, 1252}}},
    // An apostrophe typed with the acute accent's key, which no repair changes.
    {"tr", u"grup elemanlarına bağlantı için izin verilen ttys´ler ve sunuculardır.", {{1252, 1254}}},
    {"en", u"I don´t know what the café on the corner is called", {kUtf8As1252}},
};

std::optional<std::u16string> MisreadAll(const std::u16string& sentence, const Layers& layers)
{
    std::optional<std::u16string> text = sentence;
    for (const Misreading& m : layers)
        if (text) text = Misread(*text, m);
    return text;
}

class MisreadSentence : public testing::TestWithParam<MisreadCase> {};

TEST_P(MisreadSentence, IsRepairedExactly)
{
    const MisreadCase& c = GetParam();
    const std::optional<std::u16string> misread = MisreadAll(c.sentence, c.layers);
    ASSERT_TRUE(misread);
    ASSERT_NE(*misread, c.sentence);

    const AutoRepair repair = RepairAutomatically(*misread);
    EXPECT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(Utf8(repair.text), Utf8(c.sentence)) << Describe(repair.layers);
    // The misreading named makes the text of the sentence, in as few layers.
    EXPECT_EQ(MisreadAll(c.sentence, repair.layers), misread) << Describe(repair.layers);
    EXPECT_LE(repair.layers.size(), c.layers.size()) << Describe(repair.layers);
}

TEST_P(MisreadSentence, IsLeftAloneWhenRight)
{
    const AutoRepair repair = RepairAutomatically(GetParam().sentence);
    EXPECT_EQ(repair.verdict, Verdict::LooksRight);
    EXPECT_TRUE(repair.text.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, MisreadSentence, testing::ValuesIn(kMisread));

// Text that must stay as it is: a misreading exists that would turn each
// into letters of another script (ZURÜCK into ZURЬCK with Windows-1251).
const std::u16string kRight[] = {
    u"ZURÜCK",
    u"café",
    u"Ærø",
    u"Ärger über Öl",
    u"Größe: 5 µm ± 0,1 — ½ Zoll",
    u"naïve façade, São Paulo, Ñandú",
    u"Ελληνικά",
    u"Привет",
    u"日本語のテキスト",
    u"plain ASCII text",
    u"",
    u"\U0001F600 emoji",
    // Punctuation standing alone between words, which Mac Roman would make
    // of letters of 1252 (… of É, ” of Ó).
    u"Bruk: x [VALG] \u2026 [NETTADRESSE] \u2026",
    u"exec [-cl] [-a navn] [kommando [argument \u2026]] [videresending \u2026]",
    u"Misslyckades att signalera pid \u201D0\u201D med \u201D0\u201D: x",
    // Windows-1258 would make it Nà́jíríà: a tone mark on a letter that has one.
    u"Nàìjíríà",
};

TEST(AutoRepair, LeavesRightTextAlone)
{
    for (const std::u16string& text : kRight) {
        const AutoRepair repair = RepairAutomatically(text);
        EXPECT_NE(repair.verdict, Verdict::Repaired) << Utf8(text) << " -> " << Utf8(repair.text);
    }
}

// The known traps, one a line in eval/traps.txt: capitals before a sign
// that make UTF-8 of a rare letter (CAFÉ®), Portuguese ´´, text that is
// itself mojibake in small letters.
std::vector<std::u16string> Traps()
{
    const std::string_view file(reinterpret_cast<const char*>(kRightTexts), kRightTextsSize);
    std::vector<std::u16string> traps;
    for (size_t at = 0; at < file.size();) {
        const size_t end = std::min(file.find('\n', at), file.size());
        if (end > at) traps.push_back(*DecodeUtf8Strict(file.substr(at, end - at)));
        at = end + 1;
    }
    return traps;
}

TEST(AutoRepair, LeavesTheTrapsAlone)
{
    const std::vector<std::u16string> traps = Traps();
    ASSERT_GT(traps.size(), 30u);
    for (const std::u16string& text : traps)
        for (const Asking asking : {Asking::Asked, Asking::Unasked}) {
            const AutoRepair repair = RepairAutomatically(text, asking);
            EXPECT_NE(repair.verdict, Verdict::Repaired) << Utf8(text) << " -> " << Utf8(repair.text);
        }
}

// Word costs are kept from one ranking to the next (and forgotten when
// there are many): a text is ranked the same whatever was ranked before.
TEST(AutoRepair, RankingDoesNotDependOnTheTextsBefore)
{
    std::vector<std::u16string> texts = Traps();
    for (const MisreadCase& c : kMisread)
        if (std::optional<std::u16string> misread = MisreadAll(c.sentence, c.layers)) texts.push_back(*misread);
    auto ranked = [](const std::vector<std::u16string>& in) {
        std::vector<std::vector<double>> costs;
        for (const std::u16string& text : in) {
            const Ranking ranking = RankRepairs(text);
            costs.push_back({ranking.cost});
            for (const Candidate& c : ranking.candidates) costs.back().push_back(c.cost);
        }
        return costs;
    };
    const std::vector<std::vector<double>> forwards = ranked(texts);
    std::vector<std::u16string> reversed(texts.rbegin(), texts.rend());
    std::vector<std::vector<double>> backwards = ranked(reversed);
    std::reverse(backwards.begin(), backwards.end());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(forwards[i], backwards[i]) << Utf8(texts[i]);
}

TEST(AutoRepair, EmptyAndAsciiHaveNoCandidates)
{
    for (const std::u16string_view text : {u"", u"plain text, 100 %"}) {
        const Ranking ranking = RankRepairs(text);
        EXPECT_EQ(ranking.verdict, Verdict::LooksRight);
        EXPECT_THAT(ranking.candidates, testing::IsEmpty());
    }
}

TEST(AutoRepair, NamesTheMisreading)
{
    const AutoRepair repair = RepairAutomatically(u"РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє РґРµР»Р°?");
    ASSERT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(repair.text, u"Привет, мир! Как дела?");
    EXPECT_EQ(Describe(repair.layers), "UTF-8 read as Windows-1251");

    // Where more than one misreading makes the text, the one people meet.
    // Western text's UTF-8 read as Windows-1251 reads the same as UTF-8 read
    // as Windows-1252, then Windows-1252 read as Windows-1251, by way of Â°,
    // which looks misread more surely; quotes as C1 controls are Windows-1250's too.
    const struct {
        std::u16string_view misread;
        const char* named;
    } kAlike[] = {
        {u"Temperature 25В°C today", "UTF-8 read as Windows-1251"},
        {u"Der Wert fГјr В»xВ« muss eine Ganzzahl sein", "UTF-8 read as Windows-1251"},
        {u"He said \u0093hello\u0094 and left, didn\u0092t he", "Windows-1252 read as Latin-1"},
    };
    for (const auto& c : kAlike) {
        const AutoRepair alike = RepairAutomatically(c.misread);
        ASSERT_EQ(alike.verdict, Verdict::Repaired) << Utf8(c.misread);
        EXPECT_EQ(Describe(alike.layers), c.named) << Utf8(c.misread);
    }
}

TEST(AutoRepair, DescribesLayers)
{
    EXPECT_EQ(Describe({kUtf8As1252}), "UTF-8 read as Windows-1252");
    EXPECT_EQ(Describe({kUtf8As1252, kUtf8As1252}), "UTF-8 read as Windows-1252, twice");
    EXPECT_EQ(Describe({kUtf8As1252, kUtf8As1252, kUtf8As1252}), "UTF-8 read as Windows-1252, three times");
    EXPECT_EQ(Describe({{1251, 866}, kUtf8AsLatin1}), "DOS 866 read as Windows-1251, then UTF-8 read as Latin-1");
    EXPECT_EQ(Describe({}), "");
}

// Mojibake as it is found in the wild: bytes lost or replaced on the way,
// only parts of a text misread, surrogates written one by one, 1252's
// punctuation as C1 controls. The parts that were misread come back, the
// rest stays as it is, and a character whose bytes were lost is U+FFFD
// unless the text's words tell every one that was.
struct WildCase {
    const char* name;
    std::u16string input, repaired;
    size_t lost = 0;
};

void PrintTo(const WildCase& c, std::ostream* os) { *os << c.name; }

const WildCase kWild[] = {
    // ” is E2 80 9D, and 1252 leaves 9D undefined: after an opening quote,
    // what was lost closes it.
    {"closing_quote_shown_as_question_mark", u"â€œquotedâ€?", u"“quoted”"},
    {"closing_quote_shown_as_replacement", u"Il a dit â€œbonjourâ€\uFFFD hier", u"Il a dit “bonjour” hier"},
    {"closing_quote_dropped", u"Il a dit â€œbonjourâ€ hier", u"Il a dit “bonjour” hier"},
    // 1255's right-to-left mark (E2 80 8F) after a Latin word opens no
    // quote; and with one lost character unknown, every one stays marked.
    {"mark_lost_after_a_latin_word",
     u"×\u201D×ª×§×Ÿ ××ª Javaâ\u20AC (JRE) ×ž×\u2014×\u201C×©", u"התקן \uFFFDת Java\uFFFD (JRE) מחדש", 2},
    // The joiner of 👨‍👩‍👧 is E2 80 8D.
    {"joiner_lost_between_emoji", u"ðŸ‘¨â€ðŸ‘©â€ðŸ‘§ family", u"👨\u200D👩\u200D👧 family"},
    // Latvian ā (C4 81) loses its second byte in Windows-1252 at every
    // turn: more characters lost than came through, each loss marked by
    // what replaced its byte, or by Ä left alone amid a word; each word
    // tells its ā (or č) from the others Ä may lead.
    {"more_bytes_replaced_than_sequences_whole", u"JÄ\uFFFDnorÄ\uFFFDda instalÄ“jamÄ\uFFFDs datnes nosaukums",
     u"Jānorāda instalējamās datnes nosaukums"},
    {"more_bytes_shown_as_question_marks_than_sequences_whole", u"JÄ?norÄ?da instalÄ“jamÄ?s datnes nosaukums",
     u"Jānorāda instalējamās datnes nosaukums"},
    // In Slovenian č is the one of those letters the language writes: the
    // words alone weigh nothing between them, and the model's Czech knows
    // too little of ď to say it was none.
    {"bytes_dropped_leaving_capitals_amid_words", u"3D-senÄenje vkljuÄeno/izkljuÄeno",
     u"3D-sen\uFFFDenje vklju\uFFFDeno/izklju\uFFFDeno", 3},
    // Russian с loses its second byte (81): told by its words.
    {"letters_told_by_their_words", u"Ð\u02DCÐ¼Ñ Ñ„Ð°Ð¹Ð»Ð° ÑÐ¾Ð´ÐµÑ€Ð¶Ð¸Ñ‚ Ð½ÐµÐ´Ð¾Ð¿ÑƒÑÑ‚Ð¸Ð¼Ñ‹Ðµ ÑÐ¸Ð¼Ð²Ð¾Ð»Ñ‹.",
     u"Имя файла содержит недопустимые символы."},
    // But с alone may as well have been я: both are words.
    {"letter_a_word_cannot_tell", u"Ð\u00ADÑ‚Ð¾ ÑÐ¾Ð¾Ð±Ñ‰ÐµÐ½Ð¸Ðµ Ð±Ñ‹Ð»Ð¾ Ð¾Ñ‚Ð¿Ñ€Ð°Ð²Ð»ÐµÐ½Ð¾ Ñ Ñ‚ÐµÐ»ÐµÑ„Ð¾Ð½Ð°",
     u"Это \uFFFDообщение было отправлено \uFFFD телефона", 2},
    // The words' pairs of letters weigh Н against А at a word's start, or с
    // against я, barely; the letters around each tell it, in Russian and in
    // every language the text may be in.
    {"letters_told_by_the_letters_around_them",
     u"ÐÐµ ÑƒÐ´Ð°Ð»Ð¾ÑÑŒ Ð¾Ñ‚ÐºÑ€Ñ‹Ñ‚ÑŒ Ñ„Ð°Ð¹Ð»: Ð½ÐµÐ´Ð¾ÑÑ‚Ð°Ñ‚Ð¾Ñ‡Ð½Ð¾ Ð¿Ñ€Ð°Ð² Ð´Ð¾ÑÑ‚ÑƒÐ¿Ð°.",
     u"Не удалось открыть файл: недостаточно прав доступа."},
    {"czech_letter_told_by_the_letters_around_it",
     u"Praha je hlavnÃ\u00AD a souÄasnÄ› nejvÄ›tÅ¡Ã\u00AD mÄ›sto ÄŒeskÃ© republiky.",
     u"Praha je hlavní a současně největší město České republiky."},
    // Bulgarian т?ло is тяло, where Russian often writes тсл (отслеживание):
    // the languages the text may be in disagree, and the letters stay unknown.
    {"letters_the_languages_disagree_on", u"Ð\u00A0Ð¾Ñ‚Ð°Ñ†Ð¸Ð¾Ð½Ð½Ð¾ Ñ‚ÑÐ»Ð¾ Ð¸ Ñ‚Ñ€Ð¸Ð¸Ð·Ð¼ÐµÑ€Ð½Ð¾ Ñ‚ÑÐ»Ð¾",
     u"Ротационно т\uFFFDло и триизмерно т\uFFFDло", 2},
    // Hiragana き is E3 81 8D: both bytes after its lead are ones 1252 drops.
    {"both_bytes_after_a_lead_dropped", u"ãƒ•ã‚¡ã‚¤ãƒ«ã‚’é–‹ãã¾ã™", u"ファイルを開\uFFFD\uFFFD\uFFFD", 3},
    // Hiragana し, ま and た lose their middle byte (81), 保 its last (9D):
    // more characters lost than came through, where what came through is
    // still worth having.
    {"most_characters_lost_a_byte", u"ãƒ•ã‚¡ã‚¤ãƒ«ã‚’ä¿å\u00AD\u02DCã—ã¾ã—ãŸ", u"ファイルを\uFFFD存\uFFFD\uFFFD\uFFFD\uFFFD", 5},
    // Ethiopic ፍ is E1 8D 8D: its lead is left alone at a word's end, and
    // the text's whole E1 sequences say which block it led.
    {"both_bytes_after_a_lead_dropped_at_a_words_end", u"á‰\u00A0áˆ°á‹«á á‰€á‹\u00AD", u"በሰያ\uFFFD ቀይ", 1},
    // Ukrainian с and я lose their second byte (81, 8F) in 1252: a text
    // whose bytes were dropped ends its question with a '?' of its own.
    {"question_after_a_letter_that_lost_a_byte", u"Ð’Ð¸ ÑÐ¿Ñ€Ð°Ð²Ð´Ñ– Ñ…Ð¾Ñ‡ÐµÑ‚Ðµ ÑÐºÐ°ÑÑƒÐ²Ð°Ñ‚Ð¸ Ð·Ð²Ð°Ð½Ñ‚Ð°Ð¶ÐµÐ½Ð½Ñ?",
     u"Ви \uFFFDправді хочете \uFFFDка\uFFFDувати звантаженн\uFFFD?", 4},
    // Vietnamese á (E1) beside ASCII letters is itself, though a misread line
    // beside it holds whole E1 sequences (ả, ế).
    {"right_vietnamese_line_beside_a_misread_one",
     u"Các khung\nv\u00C4\u0192n b\u00E1\u00BA\u00A3n \u00C4\u2018\u00C3\u00A3 li\u00C3\u00AAn k\u00E1\u00BA\u00BFt",
     u"Các khung\nvăn bản đã liên kết"},
    {"bytes_dropped_in_cyrillic", u"Ð”Ð°Ð½Ð½Ñ‹Ð¹ Ñ‚Ð¸Ð¿ Ð¸Ð·Ð¾Ð±Ñ€Ð°Ð¶ÐµÐ½Ð¸Ñ Ñ„Ð¾Ñ€Ð¼Ð°Ñ‚Ð° PNM Ð½ÐµÐ´Ð¾Ð¿ÑƒÑÑ‚Ð¸Ð¼",
     u"Данный тип изображени\uFFFD формата PNM недопу\uFFFDтим", 2},
    {"no_break_space_made_plain", u"Ã  demain, et merci Ã  vous", u"à demain, et merci à vous"},
    // ム's last byte is a no-break space's: a byte dropped before a plain
    // space would leave a character lost and a space amid Japanese.
    {"no_break_space_made_plain_in_japanese",
     u"å…¥åŠ›å¾…ã\u0081¡ã\u0081Œã‚¿ã‚¤ãƒ ã‚¢ã‚¦ãƒˆã\u0081—ã\u0081¾ã\u0081—ã\u0081Ÿ: è‡ªå‹•ãƒ\u00ADã‚°ã‚¢ã‚¦ãƒˆ",
     u"入力待ちがタイムアウトしました: 自動ログアウト"},
    // Р, נ and რ end in a no-break space's byte: with it made plain, the
    // text reads whole, where a byte dropped before a real space at each
    // place would split a word in two.
    {"no_break_space_made_plain_in_cyrillic", u"Ð¢Ð Ð˜ Ð”Ð\u009DÐ¯", u"ТРИ ДНЯ"},
    {"no_break_space_made_plain_in_hebrew", u"×©× ×” ×˜×•×‘×” ×œ×›×•×œ×\u009D", u"שנה טובה לכולם"},
    {"no_break_space_made_plain_twice_in_a_word", u"×¨×©×™×ž×ª ×”× ×ž×¢× ×™×\u009D", u"רשימת הנמענים"},
    // A program that showed the bytes it could not as U+FFFD dropped none:
    // Ã and a plain space are à (C3 A0) all the same.
    {"no_break_space_made_plain_where_bytes_show_as_replacement", u"Xin chÃ o, báº¡n khá»\uFFFDe khÃ´ng?",
     u"Xin chào, bạn kh\uFFFDe không?", 1},
    // Ç before a letter, read as UTF-8 that lost a byte, could only be a
    // rare letter of Latin Extended-B: it is right text.
    {"right_line_with_a_capital_before_a_letter", u"Resmi Çevir\nSunucuya baÄŸlanÄ±lamadÄ±, lÃ¼tfen tekrar deneyin",
     u"Resmi Çevir\nSunucuya bağlanılamadı, lütfen tekrar deneyin"},
    // A line that shows it was misread as Western (Ã‚, Â» alone) says
    // nothing of a right line beside it, whose Â or ß before a letter would
    // be a sequence that lost a byte: each line is judged by itself.
    {"right_line_beside_one_that_shows_its_misreading", u"Âm thanh AMR\nÃ‚m thanh Impulse Tracker",
     u"Âm thanh AMR\nÂm thanh Impulse Tracker"},
    {"right_line_with_sharp_s_beside_a_misread_one", u"Azurblau (außerhalb des Gamuts)\nB-Tree-Index Â»x.x.xÂ«",
     u"Azurblau (außerhalb des Gamuts)\nB-Tree-Index »x.x.x«"},
    // ß and a lost byte would be an NKo letter among German ones: ß was right.
    {"right_sharp_s_beside_a_misread_word", u"Große Ã„nderung", u"Große Änderung"},
    {"misread_line_among_right_ones", u"Привет, мир!\nÐŸÑ€Ð¸Ð²ÐµÑ‚, Ð¼Ð¸Ñ€!", u"Привет, мир!\nПривет, мир!"},
    {"misread_name_in_a_right_sentence", u"Письмо от Ð˜Ð²Ð°Ð½Ð° получено", u"Письмо от Ивана получено"},
    {"misread_words_among_right_accents", u"Voilà le café, et l'Ã©tÃ© arrive", u"Voilà le café, et l'été arrive"},
    {"two_misreadings_in_two_parts", u"РџСЂРёРІРµС‚, РјРёСЂ! РљР°Рє РґРµР»Р°? Ð¢ÐµÑ\u0081Ñ‚", u"Привет, мир! Как дела? Тест"},
    {"surrogates_written_one_by_one", u"Merci \u00ED\u00A0\u00BD\u00ED\u00B8\u20AC", u"Merci \U0001F600"},
    {"c1_controls_for_punctuation", u"\u0093quoted\u0094 text, isn\u0092t it", u"“quoted” text, isn’t it"},
    // Â or Ã alone before a sign is one character's UTF-8, whatever else a
    // short text's two bytes might be (漏, 翻, 脳 in East Asian code pages).
    {"sign_misread_in_a_short_text", u"Â© 2024 Acme Corp", u"© 2024 Acme Corp"},
    {"sign_misread_before_a_word", u"Â½ teaspoon", u"½ teaspoon"},
    // Nor â before € or „: a sign of General Punctuation or a letterlike
    // one, the number sign of Cyrillic text.
    {"number_sign_misread_in_a_short_text", u"â„– 5", u"№ 5"},
    {"number_sign_misread_as_cyrillic_in_a_short_text", u"в„– 5", u"№ 5"},
    {"times_sign_misread", u"5 Ã— 3 = 15", u"5 × 3 = 15"},
    {"pound_misread_in_a_price", u"Price Â£5.00", u"Price £5.00"},
    // No word ends in Â: before a no-break space, after a capital too, it
    // is the space's UTF-8 (French spacing before a colon).
    {"no_break_space_misread_after_a_capital", u"IDÂ\u00A0: 42", u"ID\u00A0: 42"},
    // A degree sign before its scale's letter, a trademark sign after a
    // name and a micro sign before its unit are written so: their repair is
    // not read as misread again (°C as Big5's 蚓, ™ as ≥).
    {"degree_sign_misread_before_its_scale", u"Temperature 20Â°C", u"Temperature 20°C"},
    {"trademark_sign_misread_after_a_name", u"Brandâ„¢ product", u"Brand™ product"},
    {"micro_sign_misread_before_its_unit", u"Pore size 10Âµm", u"Pore size 10µm"},
    // Digits and punctuation between a few words are no letters: they say
    // nothing of whether the words are words.
    {"telephone_number_beside_a_misread_word", u"Ð¢ÐµÐ». +7 (495) 123-45-67", u"Тел. +7 (495) 123-45-67"},
    {"postcode_beside_a_misread_name", u"Å\u0081Ã³dÅº 90-001", u"Łódź 90-001"},
    // One control alone: it was misread all the same.
    {"one_c1_control", u"Systemaktualisierung wird installiert \u0085", u"Systemaktualisierung wird installiert …"},
};

class WildMojibake : public testing::TestWithParam<WildCase> {};

TEST_P(WildMojibake, IsRepairedWhereItCanBe)
{
    const WildCase& c = GetParam();
    const AutoRepair repair = RepairAutomatically(c.input);
    EXPECT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(Utf8(repair.text), Utf8(c.repaired)) << Describe(repair.layers);
    EXPECT_EQ(repair.lost, c.lost);
}

INSTANTIATE_TEST_SUITE_P(Cases, WildMojibake, testing::ValuesIn(kWild),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain space stands for a no-break space's byte only in a code page that
// shows that byte as one: Â§ and a space are no ideograph's UTF-8 read as
// Mac Roman, whose A0 is †.
// No-break spaces of a page, their UTF-8 read as Western and the spaces then
// made plain by the copy (wordÂ word, 5Â EUR).
TEST(AutoRepair, RepairsNoBreakSpacesMadePlain)
{
    for (const std::u16string sentence : {u"Price:\u00A05\u00A0EUR, delivery within\u00A0two\u00A0days",
                                          u"Hello\u00A0world, this is a test", u"Přečtěte si s\u00A0námi zprávy"}) {
        std::u16string text = *Misread(sentence, kUtf8As1252);
        std::replace(text.begin(), text.end(), u'\u00A0', u' ');
        const AutoRepair repair = RepairAutomatically(text);
        EXPECT_EQ(repair.verdict, Verdict::Repaired) << Utf8(text);
        EXPECT_EQ(Utf8(repair.text), Utf8(sentence));
    }
}

TEST(AutoRepair, PlainSpaceIsNoByteACodePageShowsOtherwise)
{
    const AutoRepair repair = RepairAutomatically(u"Section Â§ 5");
    if (repair.verdict == Verdict::Repaired) {
        EXPECT_EQ(repair.text, u"Section § 5");
    }
}

// A times sign and a space are the bytes of Hebrew נ (D7 A0) with its
// no-break space made plain; between numbers they are what they seem, the
// misread word beside them notwithstanding, and where the text kept a byte
// it could not show (so that no byte was dropped before the space): the
// one Hebrew letter they would make stands alone.
TEST(AutoRepair, TimesSignBeforeASpaceIsNoHebrewLetter)
{
    const std::pair<std::u16string, std::u16string> kCases[] = {
        {u"Size 1920 × 1080 Ð¿ÐºÑ\u0081, ready", u"Size 1920 × 1080 пкс, ready"},
        {u"$(WIDTH) × $(HEIGHT) ($(WIDTH_IN_PX) × $(HEIGHT_IN_PX) Ð¿ÐºÑ\u0081)",
         u"$(WIDTH) × $(HEIGHT) ($(WIDTH_IN_PX) × $(HEIGHT_IN_PX) пкс)"},
    };
    for (const auto& [text, right] : kCases) {
        const AutoRepair repair = RepairAutomatically(text);
        if (repair.verdict == Verdict::Repaired) EXPECT_EQ(Utf8(repair.text), Utf8(right));
    }
}

// A long text whose misreading does not take in one character: the rest is
// repaired, the character kept.
TEST(AutoRepair, LongTextIsRepairedAroundACharacterNoMisreadingGives)
{
    std::u16string sentence;
    for (int i = 0; i < 400; ++i) sentence += u"Привет, мир! Как дела? Всё хорошо. ";
    const std::u16string text = *Misread(sentence, kUtf8As1251) + u"\u4E2D";  // no single-byte code page gives it
    const AutoRepair repair = RepairAutomatically(text);
    EXPECT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(repair.text, sentence + u"\u4E2D");
}

// Bytes of Windows-1251 read as Latin-1 are valid in every single-byte code
// page; the one whose letters make words wins.
TEST(AutoRepair, PicksTheCodePageWhoseLettersMakeWords)
{
    const AutoRepair repair = RepairAutomatically(u"Ìîæíî ëè îòêðûòü ôàéë?");
    ASSERT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(repair.text, u"Можно ли открыть файл?");
}

// A short text says little: a wrong repair of it is never confident.
// (Korean that lost bytes, read in a DOS code page, makes Cyrillic whose
// case shifts within its words: - СтмУ█ СбУлТуб x.)
TEST(AutoRepair, ShortTextIsNeverConfidentlyWrong)
{
    for (const std::u16string_view text : {u"«Äà» — ¹5", u"Ãœ", u"Â½", u"#7¾ (Monarch)", u"- ë‚¨ì€ ë°ì´í„° x"}) {
        const AutoRepair repair = RepairAutomatically(text);
        if (repair.verdict == Verdict::Repaired) {
            EXPECT_THAT(Utf8(repair.text), testing::AnyOf("«Да» — №5", "Ü", "½", "- 남\uFFFD \uFFFD\uFFFD터 x")) << Utf8(text);
        }
    }
}

// A repair that keeps the words it cannot undo as they stand (their bytes
// lost on the way) keeps what is left of the misreading with them: the ASCII
// between them may be a byte shown as ?, and counts against it.
TEST(AutoRepair, RepairInPlacesLeavesNoMisreadWordsBehind)
{
    for (const std::u16string_view text : {u"DLLTOOL åç¨± ï¼šx", u"æ?¢å¤? $(ARG1) æ“?ä½œ"}) {
        const AutoRepair repair = RepairAutomatically(text);
        if (repair.verdict == Verdict::Repaired) {
            EXPECT_THAT(Utf8(repair.text), testing::AnyOf("DLLTOOL \uFFFD稱 ：x", "\uFFFD\uFFFD $(ARG1) \uFFFD作")) << Utf8(text);
        }
    }
}

// A paste from two places: one line UTF-8 read as Windows-1252, the next
// UTF-8 read as Windows-1251. Undone in places by one of them, the other
// line was left misread (or read again into more mojibake); misread Hebrew
// is signs alone, which a line must hold no letter to be judged by.
TEST(AutoRepair, RepairsLinesMisreadTwoWays)
{
    const std::pair<std::u16string, std::u16string> lines[] = {
        {u"Le café est fermé le dimanche.", u"Магазин закрыт по воскресеньям."},
        {u"# Hlavička", u"# záznamov bude odstránených."},
        {u"(הערות)", u"(שניות)"},
    };
    for (const auto& [first, second] : lines) {
        const std::u16string text = *Misread(first, kUtf8As1252) + u"\n" + *Misread(second, kUtf8As1251);
        const AutoRepair repair = RepairAutomatically(text);
        EXPECT_EQ(repair.verdict, Verdict::Repaired) << Utf8(text);
        EXPECT_EQ(Utf8(repair.text), Utf8(first + u"\n" + second));
    }
}

// Nobody asked: a text of which a line is repaired and another left "not
// sure" is not repaired at all, where the key repairs both.
TEST(AutoRepair, UnaskedRepairsAllLinesOrNone)
{
    const std::u16string first = u"Die Straße vor dem Bahnhof wird nächste Woche gesperrt.", second = u"Öl";
    const std::u16string text = *Misread(first, kUtf8As1252) + u"\n" + *Misread(second, kUtf8As1251);
    EXPECT_EQ(Utf8(RepairAutomatically(text).text), Utf8(first + u"\n" + second));
    const AutoRepair unasked = RepairAutomatically(text, Asking::Unasked);
    EXPECT_NE(unasked.verdict, Verdict::Repaired) << Utf8(unasked.text);
}

// Hebrew ר misread as Windows-1252 is × and ¨; taken for 1257's bytes, ¨ would
// make U+05CD, which Unicode gives no character.
TEST(AutoRepair, NeverMakesACodePointUnicodeLeavesUnassigned)
{
    const AutoRepair repair = RepairAutomatically(u"×¦×‘×¢ ×”×¨×§×¢");
    EXPECT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(Utf8(repair.text), "צבע הרקע") << Describe(repair.layers);
}

// Formats write a letter over and over (DD/MM/ÅÅÅÅ): once repaired, such
// text reads as written, and is not taken for text misread a second time
// (ÅÅÅÅ is GBK's 排排 read as 1252).
TEST(AutoRepair, FirstRepairThatReadsAsWrittenIsNotUndoneAgain)
{
    const struct {
        std::u16string_view misread, right;
    } formats[] = {{u"DD/MM/Ã…Ã…Ã…Ã…", u"DD/MM/ÅÅÅÅ"}, {u"Î•Î•Î•Î•/ÎœÎœ/Î—Î—", u"ΕΕΕΕ/ΜΜ/ΗΗ"}};
    for (const auto& format : formats) {
        const AutoRepair repair = RepairAutomatically(format.misread);
        if (repair.verdict == Verdict::Repaired) {
            EXPECT_EQ(Utf8(repair.text), Utf8(format.right)) << Describe(repair.layers);
        }
    }
}

// A long text is judged by a part; the whole is then undone, also where the
// part ends in the middle of a sequence.
// A long text of a script written without spaces, misread three times: the
// part judged is cut where no character of any of the layers is.
TEST(AutoRepair, LongTextMisreadThreeTimesIsCutBetweenCharacters)
{
    const std::u16string sentence =
        u"กรุงเทพมหานครเป็นเมืองหลวงและนครที่มีประชากรมากที่สุดของประเทศไทย เป็นศูนย์กลางการปกครอง การศึกษา การคมนาคมขนส่ง";
    const std::optional<std::u16string> misread = MisreadAll(sentence, {kUtf8As1252, kUtf8As1252, kUtf8As1252});
    ASSERT_TRUE(misread);
    ASSERT_GT(misread->size(), 512u);
    const AutoRepair repair = RepairAutomatically(*misread);
    ASSERT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(Utf8(repair.text), Utf8(sentence));
    EXPECT_EQ(repair.layers.size(), 3u);
}

TEST(AutoRepair, RepairsTheWholeOfALongText)
{
    std::u16string sentence;
    for (int i = 0; i < 400; ++i) sentence += u"Привет, мир! Как дела? Всё хорошо. ";
    const std::optional<std::u16string> misread = Misread(sentence, kUtf8As1251);
    ASSERT_TRUE(misread);
    const AutoRepair repair = RepairAutomatically(*misread);
    ASSERT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(repair.text, sentence);
}

// Beyond the part judged, a Р whose no-break space's byte was made plain
// (D0 A0, Ð and a space) is repaired with the rest.
TEST(AutoRepair, RepairsTheWholeOfALongTextWhoseEndLostItsNoBreakSpaces)
{
    std::u16string sentence;
    for (int i = 0; i < 20; ++i) sentence += u"Всё хорошо, как дела? ";
    sentence += u"Рок как дела?";
    std::u16string misread = *Misread(sentence, kUtf8As1252);
    std::replace(misread.begin(), misread.end(), u'\u00A0', u' ');
    const AutoRepair repair = RepairAutomatically(misread);
    ASSERT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(Utf8(repair.text), Utf8(sentence));
}

// A long text is judged by a part; the characters in which the code pages
// it may have been read as differ (1252's dash, where Latin-1 has none) may
// all lie beyond it.
TEST(AutoRepair, LongTextWhoseEndAloneTellsHowItWasReadIsRepaired)
{
    std::u16string sentence;
    while (sentence.size() < 1000) sentence += u"Съешь же ещё этих мягких французских булок, да выпей чаю. ";
    for (char16_t capital = u'А'; capital <= u'Я'; ++capital) (sentence += capital) += u"ронь, ";
    sentence += u"вот и всё — конец.";
    const std::u16string text = *Misread(sentence, {1252, 1251});
    const AutoRepair repair = RepairAutomatically(text);
    EXPECT_EQ(repair.verdict, Verdict::Repaired);
    EXPECT_EQ(repair.text, sentence);
    EXPECT_EQ(Describe(repair.layers), "Windows-1251 read as Windows-1252");
}

TEST(Misreading, UndoingIsExactOrNothing)
{
    EXPECT_EQ(Unmisread(u"cafÃ©", kUtf8As1252), u"café");
    EXPECT_EQ(Unmisread(u"caf\u00E9", kUtf8As1252), std::nullopt);      // not UTF-8
    EXPECT_EQ(Unmisread(u"\u0416", kUtf8As1252), std::nullopt);          // not from 1252
    EXPECT_EQ(Unmisread(u"\u0081", {1251, 1252}), std::nullopt);         // 1252 leaves 0x81 undefined
    EXPECT_EQ(Unmisread(u"\u00EF\u00F0", {28591, 1251}), u"пр");
    EXPECT_EQ(Unmisread(u"", kUtf8As1251), u"");
}

// č is C4 8D in UTF-8, and Windows-1252 leaves 8D undefined: a program
// dropped it. What it was is one of the characters whose last byte 1252
// leaves undefined; a plain space where the byte was wanted is told apart.
TEST(Misreading, LooseUndoingTellsWhatALostCharacterMayHaveBeen)
{
    const auto inWord = UnmisreadLoosely(u"Äas je", kUtf8As1252, utf8::SpaceInSequence::AfterDroppedByte);
    ASSERT_TRUE(inWord);
    EXPECT_EQ(inWord->text, u"\uFFFDas je");
    EXPECT_EQ(inWord->lostMayBe, std::vector<std::u16string>{u"āčďĐĝ"});
    EXPECT_FALSE(inWord->damage.lostRanges.at(0).cutBySpace);

    const auto beforeSpace = UnmisreadLoosely(u"veÄ je", kUtf8As1252, utf8::SpaceInSequence::AfterDroppedByte);
    ASSERT_TRUE(beforeSpace);
    EXPECT_EQ(beforeSpace->text, u"ve\uFFFD je");
    EXPECT_TRUE(beforeSpace->damage.lostRanges.at(0).cutBySpace);

    // Ethiopic ፊ (E1 8D 8A) with its middle byte dropped reads as E1 8A:
    // the character it may also have been.
    const auto middle = UnmisreadLoosely(u"áŠáŠ’áˆ½", kUtf8As1252, utf8::SpaceInSequence::AfterDroppedByte);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->text, u"\uFFFDኒሽ");
    EXPECT_EQ(middle->lostMayBe, std::vector<std::u16string>{u"\u1281\u128D\u128F\u1290\u129D"});
    EXPECT_EQ(middle->lostMayAlsoBe, std::vector<std::u16string>{u"\u104A\u134A\u13CA\u140A\u174A"});
    EXPECT_EQ(inWord->lostMayAlsoBe, std::vector<std::u16string>{u""});  // two bytes: the last was lost

    // 😁 (F0 9F 98 81) with its last byte dropped: a lead of four bytes too.
    const auto emoji = UnmisreadLoosely(u"\u00F0\u0178\u02DC ok", kUtf8As1252, utf8::SpaceInSequence::AfterDroppedByte);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(emoji->text, u"\uFFFD ok");
    // Bytes no UTF-8 holds (ü, я) are none of it, whatever else was lost.
    EXPECT_FALSE(UnmisreadLoosely(u"\u00C4 \u00FC", kUtf8As1252, utf8::SpaceInSequence::AfterDroppedByte));
}

TEST(Misreading, MisreadingAndUndoingGoRoundTrip)
{
    const std::u16string sentence = u"Съешь же ещё этих мягких французских булок. ";
    std::u16string longText;  // long texts are undone through a table of their own
    while (longText.size() < 5000) longText += sentence;
    for (const std::u16string& text : {sentence, longText}) {
        for (const int32_t readAs : ReadAsCodePages()) {
            for (const Misreading m : {Misreading{readAs, 65001}, Misreading{readAs, 1251}, Misreading{readAs, 866}}) {
                if (m.readAs == m.real) continue;
                const std::optional<std::u16string> misread = Misread(text, m);
                if (!misread) continue;  // readAs leaves a byte undefined
                EXPECT_EQ(Unmisread(*misread, m), text) << text.size() << " " << readAs << " " << m.real;
                // One character readAs does not give, at the very end.
                EXPECT_EQ(Unmisread(*misread + u"\u4E2D", m), std::nullopt) << text.size() << " " << readAs;
            }
        }
    }
}

// Text read in a two-byte code page shows characters no single-byte one
// gives: whatever it was written in, its misreading always does; right
// text of the scripts single-byte code pages give never does.
TEST(Misreading, OnlyTextThatShowsItWasReadInATwoByteCodePage)
{
    const std::u16string texts[] = {u"Съешь же ещё этих мягких булок", u"Ça coûte très cher, hélas",
                                    u"Η παράδοση θα γίνει", u"日本語のテキスト", u"中文文本", u"한국어 텍스트", u"Łódź, «żółw»"};
    for (const int32_t readAs : {932, 936}) {
        for (const std::u16string& text : texts) {
            for (const int32_t real : RealCodePages()) {
                if (real == readAs) continue;
                const std::optional<std::u16string> misread = Misread(text, {readAs, real});
                if (!misread || *misread == text) continue;
                EXPECT_TRUE(MayHaveBeenReadAs(*misread, readAs)) << readAs << " " << real;
            }
        }
        for (const std::u16string& right : {texts[0], texts[1], texts[2], texts[6]})
            EXPECT_FALSE(MayHaveBeenReadAs(right, readAs)) << readAs;
    }
    EXPECT_TRUE(MayHaveBeenReadAs(u"Съешь", 1251));
}

// The shape of UTF-8 rules out only what UTF-8 could not decode: never a
// text whose bytes give UTF-8 (an emoji written as two surrogates too),
// however it is cut.
TEST(Misreading, TheShapeOfUtf8RulesOutOnlyWhatCouldNotBeUtf8)
{
    std::vector<std::u16string> texts = {u"Съешь же ещё этих мягких булок", u"Ça coûte très cher, hélas",
                                         u"😀 ok", u"\u00ED\u00A0\u00BD\u00ED\u00B8\u20AC"};  // 😀 as CESU-8, read as 1252
    for (const int32_t readAs : ReadAsCodePages())
        for (const std::u16string& right : {texts[0], texts[1], texts[2]})
            if (const std::optional<std::u16string> misread = Misread(right, {readAs, 65001})) texts.push_back(*misread);
    size_t ruledOut = 0;
    for (const std::u16string& text : texts) {
        for (size_t cut = 0; cut <= text.size(); ++cut) {
            const std::u16string_view piece = std::u16string_view(text).substr(0, cut);
            for (const int32_t readAs : ReadAsCodePages()) {
                const std::optional<std::string> bytes = EncodeExactly(piece, readAs);
                const bool decodes = bytes && DecodeDefined(*bytes, 65001);
                const bool mayBe = MayBeUtf8ReadAs(piece, readAs);
                EXPECT_TRUE(mayBe || !decodes) << cut << " " << readAs;
                ruledOut += !mayBe;
            }
        }
    }
    EXPECT_GT(ruledOut, 0u);
    EXPECT_FALSE(MayBeUtf8ReadAs(u"Съешь", 1251));  // С is a lead, ъ no byte after one
}

// A long text is undone through its misreading's own table, a short one a
// character at a time: each gives what the other does, the characters no
// byte gives (stand-ins, undefined bytes, characters above U+00FF) too,
// wherever they stand.
TEST(Misreading, LongTextsAreUndoneAsShortOnes)
{
    const char16_t pieces[] = {u'a', u'\u00EF', u'\u00F0', u'\u00E8', u'\u00D0', u'\u00BF', u'\u00C3', u'\u00A9', u'\u0098',
                               u'\u0081', u'\u0090', u'\u20AC', u'\u0451', u'\u0416', u'\uE000', u'\uFFFD', u'\uFFFF'};
    const Misreading misreadings[] = {{28591, 1251}, {28591, 65001}, {1252, 1251}, {1252, 65001},
                                      {866, 1251},   {1251, 866},    {28591, 1253}, {10000, 1250}};
    std::mt19937 random(20261215);
    std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1), length(1, 12);
    for (int round = 0; round < 300; ++round) {
        std::u16string part;
        for (size_t i = length(random); i > 0; --i) part += pieces[piece(random)];
        part += u' ';  // ends where a text may be cut
        std::u16string repeated, amid;
        while (repeated.size() < 5000) repeated += part;
        amid = std::u16string(3000, u'x') + part + std::u16string(3000, u'x');
        for (const Misreading m : misreadings) {
            const std::optional<std::u16string> undone = Unmisread(part, m);
            std::optional<std::u16string> expected;
            if (undone)
                for (expected.emplace(); expected->size() < repeated.size() * undone->size() / part.size();)
                    *expected += *undone;
            EXPECT_EQ(Unmisread(repeated, m), expected) << round << " " << m.readAs << " " << m.real;
            if (undone) expected = std::u16string(3000, u'x') + *undone + std::u16string(3000, u'x');
            EXPECT_EQ(Unmisread(amid, m), expected) << round << " " << m.readAs << " " << m.real;
        }
    }
}


}  // namespace
