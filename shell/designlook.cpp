/*
 * Builds the program's default look and two presets, and moves a look between memory and the
 * "Design" section of the setup. Reading works on top of an existing look: the current field
 * values serve as fallbacks, so a caller fills the look first, for instance with the built-in one,
 * and then reads the stored settings over it. Reading and writing use the same keys, with the four
 * fonts going through a shared pair of helpers. The small read helpers guard against stored values
 * that are unusable.
 */
#include "shell/designlook.h"

#include "database/setup.h"
#include "database/setupsection.h"

#include <QSettings>

#include <cstdint>

const QString kDesignSection = QStringLiteral("Design");

namespace {

constexpr int kMaxFontSize = 200;
// All style flags combined, which makes it the highest style value that readFont lets through as
// its upper limit.
constexpr int kAllFontStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// A colour as written by older installations may also come as the unsigned 32-bit number.
void readColor(const TSetupSection& section, const QString& key, int& color)
{
    bool ok = false;
    // Parsed as 64 bits so that an unsigned 32-bit number fits. Missing or non-numeric text fails
    // the conversion and leaves the colour as it was.
    const qint64 value = section.ReadString(key, QString()).trimmed().toLongLong(&ok);
    // Accepts the signed and the unsigned 32-bit range together. The cast through quint32 keeps
    // the bit pattern, so 4294967295 and -1 both end up as -1.
    if (ok && value >= INT32_MIN && value <= static_cast<qint64>(UINT32_MAX))
        color = static_cast<int>(static_cast<quint32>(value));
}

void readBool(const TSetupSection& section, const QString& key, bool& value)
{
    value = section.ReadBool(key, value);
}

// The current value is passed as the default, so the field should hold a sensible value before the
// call.
void readIn(const TSetupSection& section, const QString& key, int& value, int low, int high)
{
    value = section.ReadIntegerIn(key, value, low, high);
}

void readCursor(const TSetupSection& section, const QString& key, int& cursor)
{
    // Only the two cursors the look knows are taken over; any other stored number leaves the field
    // unchanged.
    const int stored = section.ReadInteger(key, cursor);
    if (stored == kCursorDefault || stored == kCursorHandPoint)
        cursor = stored;
}

// The owner is the prefix of the key: "Edit" leads to "Edit.Font.Size" and its siblings.
void readFont(const TSetupSection& section, const QString& owner, TDesignFont& font)
{
    readColor(section, owner + QStringLiteral(".Font.Color"), font.color);
    const QString name = section.ReadString(owner + QStringLiteral(".Font.Name"), QString()).trimmed();
    // A blank name would leave the look without a usable font, so the previous name stays.
    if (!name.isEmpty())
        font.name = name;
    readIn(section, owner + QStringLiteral(".Font.Size"), font.size, 1, kMaxFontSize);
    readIn(section, owner + QStringLiteral(".Font.Style"), font.style, 0, kAllFontStyles);
}

// The key endings must match those in readFont, otherwise a saved font would not be found again.
void writeFont(TSetupSection& section, const QString& owner, const TDesignFont& font)
{
    section.WriteInteger(owner + QStringLiteral(".Font.Color"), font.color);
    section.WriteString(owner + QStringLiteral(".Font.Name"), font.name);
    section.WriteInteger(owner + QStringLiteral(".Font.Size"), font.size);
    section.WriteInteger(owner + QStringLiteral(".Font.Style"), font.style);
}

// Takes the colour last, whereas TDesignFont has it as its first member; the braces below reorder
// the values.
TDesignFont font(const char* name, int size, int style, int color)
{
    return TDesignFont{color, QString::fromLatin1(name), size, style};
}

// What both presets share: hot tracking, ordinary tabs, 3-D group boxes, white 3-D edit
// fields and dialog buttons in "MS Sans Serif" 8 pt black with the symbol on the left.
TDesignLook presetBase()
{
    // Group box font, static text, edit font and cursors are not set here and keep the defaults of
    // TDesignLook until the preset fills them in.
    TDesignLook look;
    look.pageControlHotTrack = true;
    look.pageControlStyle = 0;
    look.groupBoxCtl3D = true;
    look.editColor = designcolor::kWhite;
    look.editCtl3D = true;
    look.speedButtonFlat = false;
    look.bitBtnLayout = 0;
    look.bitBtnFont = font("MS Sans Serif", 8, 0, designcolor::kBlack);
    return look;
}

} // namespace

TDesignLook TDesignLook::BuiltIn(const QString& fontName, int fontSize)
{
    TDesignLook look;
    // Goes through pointers so that the fonts inside the look are changed and not copies. Only
    // name and size are set; style and colour keep their defaults.
    for (TDesignFont* f : {&look.groupBoxFont, &look.staticTextFont, &look.editFont, &look.bitBtnFont}) {
        f->name = fontName;
        f->size = fontSize;
    }
    // Button text is the one font colour that departs from the default of TDesignFont here.
    look.bitBtnFont.color = designcolor::kButtonText;
    return look;
}

// Replaces the whole look and takes no font from the caller, unlike BuiltIn. The base has to come
// first, since the lines after it only add what the presets do not share.
TDesignLook TDesignLook::StandardPreset()
{
    TDesignLook look = presetBase();
    look.groupBoxFont = font("Times New Roman", 9, fsItalic, designcolor::kNavy);
    look.staticTextBorderStyle = 2;
    look.staticTextHeight = 21;
    look.staticTextColor = 14858424;
    look.staticTextFont = font("Verdana", 10, 0, designcolor::kBlack);
    look.editFont = font("Courier New", 10, 0, designcolor::kWindowText);
    look.speedButtonCursor = kCursorHandPoint;
    look.bitBtnCursor = kCursorHandPoint;
    return look;
}

// Compared with StandardPreset, this one has an upright group box font, another border style for
// static texts and the default cursor on both kinds of buttons.
TDesignLook TDesignLook::MeboLohnPreset()
{
    TDesignLook look = presetBase();
    look.groupBoxFont = font("MS Sans Serif", 8, 0, designcolor::kPurple);
    look.staticTextBorderStyle = 1;
    look.staticTextHeight = 22;
    look.staticTextColor = designcolor::kAqua;
    look.staticTextFont = font("Arial", 10, 0, designcolor::kBlack);
    look.editFont = font("Courier New", 10, 0, designcolor::kBlack);
    look.speedButtonCursor = kCursorDefault;
    look.bitBtnCursor = kCursorDefault;
    return look;
}

// Changes the look in place and reports nothing: a missing or unusable colour, cursor or font name
// simply keeps its value. The limits given here, such as 0 to 2 for the border style, are the ones
// the presets stay within.
void TDesignLook::Read(TSetup& setup)
{
    const TSetupSection section(setup, kDesignSection);
    readBool(section, QStringLiteral("PageControl.HotTrack"), pageControlHotTrack);
    readIn(section, QStringLiteral("PageControl.Style"), pageControlStyle, 0, 2);
    readBool(section, QStringLiteral("GroupBox.Ctl3D"), groupBoxCtl3D);
    readFont(section, QStringLiteral("GroupBox"), groupBoxFont);
    readColor(section, QStringLiteral("StaticText.Color"), staticTextColor);
    readIn(section, QStringLiteral("StaticText.BorderStyle"), staticTextBorderStyle, 0, 2);
    readFont(section, QStringLiteral("StaticText"), staticTextFont);
    readColor(section, QStringLiteral("Edit.Color"), editColor);
    readBool(section, QStringLiteral("Edit.Ctl3D"), editCtl3D);
    readFont(section, QStringLiteral("Edit"), editFont);
    readCursor(section, QStringLiteral("SpeedButton.Cursor"), speedButtonCursor);
    readBool(section, QStringLiteral("SpeedButton.Flat"), speedButtonFlat);
    readCursor(section, QStringLiteral("BitBtn.Cursor"), bitBtnCursor);
    readIn(section, QStringLiteral("BitBtn.Layout"), bitBtnLayout, 0, 1);
    readFont(section, QStringLiteral("BitBtn"), bitBtnFont);
}

// Leaves the look itself unchanged. A new setting needs a line here and one in Read with the same
// key and a matching type.
bool TDesignLook::Write(TSetup& setup) const
{
    TSetupSection section(setup, kDesignSection);
    section.WriteBool(QStringLiteral("PageControl.HotTrack"), pageControlHotTrack);
    section.WriteInteger(QStringLiteral("PageControl.Style"), pageControlStyle);
    section.WriteBool(QStringLiteral("GroupBox.Ctl3D"), groupBoxCtl3D);
    section.WriteInteger(QStringLiteral("StaticText.Color"), staticTextColor);
    section.WriteInteger(QStringLiteral("StaticText.BorderStyle"), staticTextBorderStyle);
    section.WriteInteger(QStringLiteral("Edit.Color"), editColor);
    section.WriteBool(QStringLiteral("Edit.Ctl3D"), editCtl3D);
    section.WriteInteger(QStringLiteral("SpeedButton.Cursor"), speedButtonCursor);
    section.WriteBool(QStringLiteral("SpeedButton.Flat"), speedButtonFlat);
    section.WriteInteger(QStringLiteral("BitBtn.Cursor"), bitBtnCursor);
    section.WriteInteger(QStringLiteral("BitBtn.Layout"), bitBtnLayout);
    writeFont(section, QStringLiteral("GroupBox"), groupBoxFont);
    writeFont(section, QStringLiteral("StaticText"), staticTextFont);
    writeFont(section, QStringLiteral("Edit"), editFont);
    writeFont(section, QStringLiteral("BitBtn"), bitBtnFont);
    // Forces pending changes out before the status is queried, because a failed write would
    // otherwise not show yet. QSettings keeps the first error it met, so an earlier failure on the
    // same object also gives false.
    setup.settings().sync();
    return setup.settings().status() == QSettings::NoError;
}
