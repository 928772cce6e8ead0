/*
 * Builds the five prompt sets and the default image that a new code plug starts from, each once on
 * first request, and picks the contrast table for an SC variant byte. buildPromptSet turns each
 * language table into 620 pager bytes, using pagerBytes to fold UTF-8 letters into single bytes.
 * buildDefaultImage lays the image out region by region and copies the English set into both
 * prompt areas, so it calls PromptSet while DefaultImage's own static is still being built.
 */
#include "codeplug/DefaultTables.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "codeplug/Records.h"

namespace kv350 {
namespace {

// attribute and length go to bytes 0 and 1 of the record as given. length counts pager bytes, so
// "Vergrößern" is 10, not its 12 UTF-8 bytes.
struct PromptDef {
    std::uint8_t attribute;
    std::uint8_t length;
    std::string_view text;  // UTF-8 here; stored as the pager's single bytes
};

// The pager's character set matches Windows-1252 for every character the
// built-in texts use (ü ö ä Ö ß sit at the same code points in Latin-1), so a
// two-byte UTF-8 sequence becomes its one code-point byte.
std::string pagerBytes(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // Only lead bytes 0xC2 and 0xC3 are folded; these cover U+0080..U+00FF. For example ü, C3
        // BC, gives (0x03 << 6) | 0x3C = 0xFC. A lead byte with nothing after it, and every other
        // byte, is copied unchanged.
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < utf8.size()) {
            out.push_back(char(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F)));
        } else {
            out.push_back(char(c));
        }
    }
    return out;
}

using PromptDefs = std::array<PromptDef, 31>;

// Record 0 is the power-up logo; records 1..30 the pager's prompts.
constexpr PromptDefs kEnglish = {{
    {0x05, 6, "VESTRA"},          {0x04, 8, "NO PAGES"},        {0x44, 12, "UP OR ESCAPE"},
    {0x44, 12, "MESSAGE LOCK"},   {0x43, 14, "MESSAGE UNLOCK"}, {0x48, 6, "DELETE"},
    {0x45, 10, "DELETE ALL"},     {0x44, 12, "MOVE TO MEMO"},   {0x45, 10, "SET SCROLL"},
    {0x46, 8, "SET TIME"},        {0x46, 9, "SET ALARM"},       {0x46, 9, "SET ALERT"},
    {0x46, 9, "PAGER OFF"},       {0x03, 9, "TONE ONLY"},       {0x43, 5, "SLEEP"},
    {0x43, 6, "SILENT"},          {0x43, 11, "PAGER OFF ?"},    {0x44, 8, "DELETE ?"},
    {0x42, 12, "DELETE ALL ?"},   {0x04, 8, "TIME SET"},        {0x04, 9, "ALARM SET"},
    {0x03, 10, "SCROLL SET"},     {0x43, 14, "AUTO SLEEP SET"}, {0x04, 10, "START  END"},
    {0x45, 12, "MESSAGE AREA"},   {0x44, 14, "MAIL DROP AREA"}, {0x42, 13, "SILENT & BEEP"},
    {0x47, 7, "ZOOM IN"},         {0x46, 8, "ZOOM OUT"},        {0x46, 8, "CHIRP ON"},
    {0x46, 9, "CHIRP OFF"},
}};

// Latin letters and symbols that stand for the pager's Cyrillic glyphs; each
// record is centred for the small font like the other non-English sets.
constexpr PromptDefs kRussian = {{
    {0x05, 6, "VESTRA"}, {0x04, 13, "NET SOOBQENIJ"}, {0x45, 11, "VVERH/VYHOD"},
    {0x43, 15, "ZAKREPITX SOOB."}, {0x43, 15, "OTKREPITX SOOB."}, {0x47, 7, "UDALITX"},
    {0x45, 11, "UDALITX VSE"}, {0x46, 9, "V ZAMETKI"}, {0x46, 9, "PROKRUTKA"},
    {0x44, 12, "UST. VREMENI"}, {0x43, 15, "UST. BUDILXNIKA"}, {0x44, 12, "UST. SIGNALA"},
    {0x43, 14, "VYKL. PEJDJERA"}, {0x05, 10, "TOLXKO TON"}, {0x49, 3, "SON"},
    {0x46, 9, "BEZZVUCNO"}, {0x45, 11, "VYKLUCITX ?"}, {0x46, 9, "UDALITX ?"},
    {0x44, 13, "UDALITX VSE ?"}, {0x05, 10, "VREMQ UST."}, {0x03, 14, "BUDILXNIK UST."},
    {0x03, 14, "PROKRUTKA UST."}, {0x44, 12, "AVTOSON UST."}, {0x04, 13, "NACALO  KONEC"},
    {0x44, 12, "LICNYE SOOB."}, {0x45, 11, "OBQIE SOOB."}, {0x44, 12, "VIBRO I ZVUK"},
    {0x47, 6, "KRUPNO"}, {0x48, 5, "MELKO"}, {0x42, 16, "KOROT.SIGNAL VKL"},
    {0x42, 17, "KOROT.SIGNAL VYKL"},
}};

constexpr PromptDefs kSpanish = {{
    {0x05, 6, "VESTRA"},             {0x05, 11, "SIN MESAJES"},      {0x42, 17, "ARRIBA PARA SALIR"},
    {0x42, 16, "BLOQUEAR MENSAJE"},  {0x42, 16, "DESBLOQ. MENSAJE"}, {0x47, 6, "BORRAR"},
    {0x44, 12, "BORRAR TODOS"},      {0x44, 12, "MOVER A MEMO"},     {0x42, 16, "ROLLO DE MENSAJE"},
    {0x44, 12, "AJUSTAR HORA"},      {0x43, 14, "AJUSTAR ALARMA"},   {0x42, 17, "ALERTA SILENCIOSA"},
    {0x47, 6, "APAGAR"},             {0x06, 9, "SOLO TONO"},         {0x44, 7, "DORMIDA"},
    {0x44, 10, "SILENCIOSA"},        {0x46, 8, "APAGAR ?"},          {0x46, 8, "BORRAR ?"},
    {0x44, 12, "BORRAR TODOS"},      {0x04, 12, "AJUSTAR HORA"},     {0x03, 14, "AJUSTAR ALARMA"},
    {0x02, 16, "ROLLO DE MENSAJE"},  {0x44, 12, "AUTO DORMIDA"},     {0x04, 11, "ON      OFF"},
    {0x44, 12, "MENSAJE AREA"},      {0x43, 14, "MAIL DROP AREA"},   {0x44, 11, "SILEN.-TONO"},
    {0x47, 7, "ZOOM IN"},            {0x46, 8, "ZOOM OUT"},          {0x46, 9, "TIMBRE ON"},
    {0x45, 10, "TIMBRE OFF"},
}};

constexpr PromptDefs kFrench = {{
    {0x05, 6, "VESTRA"},             {0x03, 14, "PAS DE MESSAGE"},   {0x42, 16, "MONTER OU SORTIR"},
    {0x44, 12, "VERROUILLAGE"},      {0x43, 14, "DEVERROUILLAGE"},   {0x45, 10, "EFFACEMENT"},
    {0x44, 12, "EFFACER TOUT"},      {0x44, 13, "DEP > MEMOIRE"},    {0x43, 14, "Reg.DEFILEMENT"},
    {0x46, 9, "Reg.HEURE"},          {0x45, 10, "Reg.ALARME"},       {0x45, 10, "Reg.ALERTE"},
    {0x45, 11, "ARRET PAGER"},       {0x05, 14, "TON UNIQUEMENT"},   {0x44, 14, "MISE EN VEILLE"},
    {0x44, 10, "SILENCIEUX"},        {0x44, 13, "ARRET PAGER ?"},    {0x44, 12, "EFFACEMENT ?"},
    {0x43, 14, "EFFACER TOUT ?"},    {0x06, 9, "Reg.HEURE"},         {0x05, 10, "Reg.ALARME"},
    {0x03, 14, "Reg.DEFILEMENT"},    {0x45, 10, "REG.VEILLE"},       {0x04, 11, "DEPART  FIN"},
    {0x42, 16, "ZONE DE MESSAGES"},  {0x41, 18, "ZONE BOITE LETTRES"}, {0x43, 18, "SILENCIEUX ET BEEP"},
    {0x46, 6, "LOUPE+"},             {0x46, 6, "LOUPE-"},            {0x42, 17, "AVEC MODE DISCRET"},
    {0x42, 17, "SANS MODE DISCRET"},
}};

// Record 0 has two trailing spaces, so its counted length is 8 where the other sets use 6.
constexpr PromptDefs kGerman = {{
    {0x05, 8, "VESTRA  "},           {0x03, 15, "Keine Nachricht"},  {0x45, 11, "Menü/zurück"},
    {0x42, 17, "Nachricht sichern"}, {0x42, 16, "Nachr. freigeben"}, {0x42, 17, "Nachricht löschen"},
    {0x44, 12, "Alle löschen"},      {0x42, 17, "Als Notiz sichern"}, {0x45, 10, "Scrollrate"},
    {0x45, 11, "Uhr stellen"},       {0x43, 14, "Wecker stellen"},   {0x43, 15, "Alarmart wählen"},
    {0x46, 9, "Pager aus"},          {0x00, 7, "Nur Ton"},           {0x43, 13, "Stiller Alarm"},
    {0x43, 9, "Vibration"},          {0x45, 11, "Pager aus ?"},      {0x46, 9, "Löschen ?"},
    {0x43, 14, "Alle löschen ?"},    {0x25, 11, "Uhr stellen"},      {0x23, 14, "Wecker stellen"},
    {0x25, 10, "Scrollrate"},        {0x42, 16, "Automat. Aussch."}, {0x27, 13, "Start    Ende"},
    {0x43, 14, "Private Nachr."},    {0x43, 15, "Öffentl. Nachr."},  {0x43, 15, "Vibr., dann Ton"},
    {0x45, 10, "Vergrößern"},        {0x45, 11, "Verkleinern"},      {0x44, 13, "Kurz-Piep ein"},
    {0x44, 13, "Kurz-Piep aus"},
}};

// Text bytes after the counted length are filler that the pager never shows.
PromptSetBytes buildPromptSet(const PromptDefs& defs) {
    PromptSetBytes set;
    // With the space fill, a text shorter than the text area reads as blanks up to the next
    // record.
    set.fill(' ');
    for (std::size_t k = 0; k < defs.size(); ++k) {
        // Records sit back to back, so record 29 starts at 580, the split between the two image
        // areas.
        std::uint8_t* record = set.data() + k * kPromptRecordSize;
        const std::string text = pagerBytes(defs[k].text);
        record[0] = defs[k].attribute;
        record[1] = defs[k].length;
        // At most kPromptTextSize bytes of text are copied after the two header bytes.
        std::memcpy(record + 2, text.data(), std::min<std::size_t>(text.size(), kPromptTextSize));
    }
    return set;
}

void put(std::array<std::uint8_t, kCodePlugSize>& image, std::size_t offset,
         std::initializer_list<std::uint8_t> bytes) {
    // Nothing checks bounds, so offset plus the list size must stay within the image.
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
}

void putText(std::array<std::uint8_t, kCodePlugSize>& image, std::size_t offset,
             std::string_view text) {
    // Copies the characters only, with no terminator, so a text takes exactly its own length.
    std::copy(text.begin(), text.end(), image.begin() + offset);
}

std::array<std::uint8_t, kCodePlugSize> buildDefaultImage() {
    // Value-initialised, so every byte that no put or fill reaches stays 0; the "stay 0" notes
    // below rely on this.
    std::array<std::uint8_t, kCodePlugSize> image{};
    put(image, 0, {0x55, 0xAA, 0xAA, 0x55, 0x00, 0x01, 0x42, 0x04, 0x00, 0x00});
    // 0x30 = 48 sixteenths of a kilobyte, which is item 0 under 48 + 16 x item.
    put(image, 10, {0x30});                                  // PG memory 3 KB
    put(image, 11, {0x01, 0x00, 0x08, 0x19});
    // Each byte is count + 1: 0x0A = 10 gives 9, and the 0x01 below gives 0.
    put(image, 15, {0x0A, 0x0A, 0x0A});                      // mail drops 1..3: history 9
    std::fill_n(image.begin() + 18, 11, std::uint8_t{0x01});  // mail drops 4..14: history 0
    put(image, 29, {0x00});
    // 48 sixteenths each, which is item 5 under 8 x (item + 1); the 0x08 below is item 0.
    put(image, 30, {0x30, 0x30, 0x30});                      // mail drops 1..3: 3.0 KB
    std::fill_n(image.begin() + 33, 11, std::uint8_t{0x08});  // mail drops 4..14: 0.5 KB
    put(image, 44, {0x5A, 0x96, 0xF2});
    // Each 0x22 byte puts nibble 2 in display-code slots A..D.
    std::fill_n(image.begin() + 47, 6, std::uint8_t{0x22});  // function bits of #2..#4: Alpha
    // Bytes 58 and 62 both hold PromptLanguage 0, the code languageCode gives English, which
    // matches the prompts copied below. Bytes 55 and 56 are 0, so every mail-drop alert is off.
    // Byte 60 = 0x40 leaves SeqLockOn clear and sets ReminderGap to 1.
    put(image, 53, {0x22, 0x26, 0x00, 0x00, 0x65, 0x40, 0x4E, 0x40, 0x04, 0x70, 0x00});

    // 32 carried entries of 4 bytes; the first holds the band code and the
    // firmware version (0.3).
    static constexpr std::uint8_t kPagerData[32][4] = {
        {0x01, 0x80, 0x03, 0x88}, {0x02, 0x00, 0x64, 0x00}, {0x03, 0x01, 0xF4, 0x00},
        {0x04, 0x00, 0x0A, 0x05}, {0x05, 0x03, 0x00, 0x00}, {0x06, 0x00, 0x00, 0x3C},
        {0x0F, 0x02, 0x58, 0x00}, {0x10, 0x00, 0x1E, 0x00}, {0x11, 0x00, 0x05, 0x01},
        {0x12, 0x00, 0x00, 0x00}, {0x13, 0x01, 0x00, 0x00}, {0x14, 0x00, 0x3C, 0x00},
        {0x78, 0x00, 0x00, 0x01}, {0x15, 0x08, 0x00, 0x00}, {0x16, 0x00, 0x10, 0x20},
        {0x17, 0x00, 0x02, 0x00}, {0x18, 0x00, 0x00, 0x0F}, {0x19, 0x00, 0x28, 0x00},
        {0x1A, 0x00, 0x00, 0x04}, {0x1B, 0x01, 0x01, 0x00}, {0x20, 0x00, 0x14, 0x00},
        {0x02, 0x00, 0xC8, 0x00}, {0x22, 0x00, 0x00, 0x02}, {0x23, 0x00, 0x07, 0x00},
        {0x24, 0x04, 0x00, 0x00}, {0x25, 0x00, 0x00, 0x00}, {0x26, 0x00, 0x32, 0x00},
        {0x27, 0x00, 0x00, 0x08}, {0x80, 0x00, 0xFF, 0x00}, {0x81, 0x00, 0x00, 0xFF},
        {0x82, 0x00, 0x01, 0x00}, {0x83, 0xFF, 0xFF, 0xFF},
    };
    // Entries fill 64..191 four bytes apart, so entry 0's 0x80 lands on BandCode at 65 and its
    // 0x03 on FirmwareVersion at 66.
    for (std::size_t e = 0; e < 32; ++e)
        std::copy(kPagerData[e], kPagerData[e] + 4, image.begin() + 64 + 4 * e);

    // One nonzero byte for each MenuEnabled slot 192..198.
    put(image, 192, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17});  // all menu items on
    put(image, 200, {0x86, 0x00, 0x80, 0x01, 0x87, 0x00, 0x80, 0x01});
    put(image, 208, {0x08});  // PG alert 8 sec; 209..223 stay 0 (mail-drop alerts "Beep")
    // The same ten bytes as kTableA, the table ScVariantTable returns for the 0xFF that the final
    // fill leaves at 1066. The level byte 233 is 4.
    put(image, 224, {0x13, 0x0D, 0x0F, 0x11, 0x13, 0x15, 0x17, 0x19, 0x1B, 0x04});
    // Byte 237 = 0x0F enables function bits A..D of capcode #1, and 238..239 set its display
    // nibbles to 2.
    put(image, 234, {0xA3, 0x20, 0xFF, 0x0F, 0x22, 0x22});
    // Byte 247 = 0x01 is kMenuAlertToneCodes[0]. The seven letters after it fill 249..255 exactly.
    put(image, 240, {0x00, 0x2A, 0x92, 0xED, 0x00, 0x2A, 0x92, 0x01, 0xFF});
    putText(image, 249, "BEEPERS");

    const PromptSetBytes& english = PromptSet(PromptLanguageItem::English);
    // Copies records 0..28 only; records 29 and 30 go to 944, past the bytes in between.
    std::copy(english.begin(), english.begin() + 580, image.begin() + 256);

    put(image, 848, {0x18, 0x18});  // 836..847 and 850..855 stay 0
    put(image, 856, {0xFF, 0xFF, 0x20, 0xF0});
    // 860..863: capcode #1 function bits "Personal".
    put(image, 864, {0x92, 0xD6, 0x87, 0x12, 0xD6, 0x80, 0x12, 0xD6, 0x81,
                     0x12, 0xD6, 0x82, 0x12, 0xD6, 0x83, 0x12, 0xD6, 0x84});
    // Byte 884 has bit 7 clear, so Polarity is 0; byte 885 = 0x3C gives BaudRate (0x3C >> 4) & 3 =
    // 3.
    put(image, 882, {0x02, 0x11, 0x40, 0x3C, 0x18, 0x08, 0x3A, 0x0C, 0x00, 0x00});
    // Digit values, not ASCII characters.
    put(image, 892, {1, 2, 3, 4});  // manual password 1234
    // The copy and Low are 119 (BatteryTable item 8), Med is 129 (item 6) and High is 139 (item
    // 4). So Low < Med < High holds and the copy matches Low.
    put(image, 896, {0x77, 0x77, 0x81, 0x8B});
    // Bytes 908..910 = 0x0F enable all four function bits of capcodes #2..#4 with no priority
    // alert. Byte 911 = 0 clears every capcode priority bit and capcode #1's function priorities.
    put(image, 900, {0x64, 0x70, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x0F, 0x0F, 0x00});
    // The digits 1 5 3 0 0 0 0 read as 1530000 units of 100 Hz.
    put(image, 912, {0x01, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00, 0x07});  // 153.0000 MHz, 1250 Hz
    // PllRWord holds 0x82F1 = 2 x 16760 + 1 and PllNWord holds 0x033680 = 2 x 105280. The two 0xFF
    // bytes are 926..927.
    put(image, 920, {0x00, 0x82, 0xF1, 0x03, 0x36, 0x80, 0xFF, 0xFF});
    // 928..943: function bits of #2..#4 and capcodes #1..#4 "Personal".
    std::copy(english.begin() + 580, english.end(), image.begin() + 944);
    // Capcode bytes 984..989, then 990 = 0x22 for CapDisp2 and CapDisp3, and ProgrammedFlag at 992
    // = 1.
    put(image, 984, {0x12, 0xD6, 0x85, 0x12, 0xD6, 0x86, 0x22, 0xFF, 0x01});
    putText(image, 993, "KV350");  // 998..1000 stay 0
    put(image, 1001, {0x00});
    // VersionStamp therefore holds a zero byte and then "V1.00"; StampIdentity replaces all six
    // bytes with kVersionText.
    putText(image, 1002, "V1.00");
    put(image, 1007, {0xFF});
    putText(image, 1008, "RM-517OK");
    // The fill covers SerialRecord, ModelName and ScVariant, which reads 255.
    std::fill(image.begin() + 1016, image.end(), std::uint8_t{0xFF});
    return image;
}

}  // namespace

std::uint8_t languageCode(PromptLanguageItem item) {
    static constexpr std::uint8_t kCodes[kPromptLanguageCount] = {0, 5, 6, 8, 3};
    // item must be one of the five enum values; German, item 3, yields code 8.
    return kCodes[static_cast<int>(item)];
}

const PromptSetBytes& PromptSet(PromptLanguageItem item) {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The array follows PromptLanguageItem order, not the order in which the tables
    // are declared.
    static const std::array<PromptSetBytes, kPromptLanguageCount> sets = {
        buildPromptSet(kEnglish), buildPromptSet(kSpanish), buildPromptSet(kFrench),
        buildPromptSet(kGerman), buildPromptSet(kRussian)};
    return sets[static_cast<std::size_t>(item)];
}

const std::array<std::uint8_t, kCodePlugSize>& DefaultImage() {
    // Built once; CodePlug's constructor copies it for each new plug.
    static const auto image = buildDefaultImage();
    return image;
}

const ScVariantBytes& ScVariantTable(std::uint8_t scVariant) {
    static constexpr ScVariantBytes kTableA = {0x13, 0x0D, 0x0F, 0x11, 0x13,
                                               0x15, 0x17, 0x19, 0x1B, 0x04};
    static constexpr ScVariantBytes kTableB = {0x0F, 0x09, 0x0B, 0x0D, 0x0F,
                                               0x11, 0x13, 0x15, 0x17, 0x04};
    static constexpr ScVariantBytes kTableC = {0x0B, 0x05, 0x07, 0x09, 0x0B,
                                               0x0D, 0x0F, 0x11, 0x13, 0x04};
    // In their first nine bytes, tables B and C are table A lowered by 4 and by 8; all three end
    // with level 4. A byte of 2 or 3 gives B, and 0 or 255 gives A.
    switch (scVariant) {
        case 1: return kTableC;
        case 2:
        case 3: return kTableB;
        default: return kTableA;
    }
}

}  // namespace kv350
