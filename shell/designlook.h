#pragma once

#include <QString>

class TSetup;

// Colours as the settings file holds them: 32-bit values, an RGB value with red in the low
// byte, or a system colour (high bit set, the low byte the index of the system colour).
namespace designcolor {

constexpr int System(int index) { return static_cast<int>(0x80000000u | static_cast<unsigned>(index)); }
constexpr int Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
constexpr bool IsSystem(int color) { return (static_cast<unsigned>(color) & 0x80000000u) != 0; }
constexpr int SystemIndex(int color) { return color & 0xff; }
constexpr int Red(int color) { return color & 0xff; }
constexpr int Green(int color) { return (color >> 8) & 0xff; }
constexpr int Blue(int color) { return (color >> 16) & 0xff; }

// The system colours the look uses by name.
constexpr int kWindow = System(5);       // background of edit fields
constexpr int kWindowText = System(8);   // text of edit fields
constexpr int kButtonFace = System(15);  // background of buttons and dialogs
constexpr int kButtonText = System(18);

constexpr int kBlack = Rgb(0, 0, 0);
constexpr int kWhite = Rgb(255, 255, 255);
constexpr int kNavy = Rgb(0, 0, 128);
constexpr int kPurple = Rgb(128, 0, 128);
constexpr int kAqua = Rgb(0, 255, 255);

} // namespace designcolor

// Font style bits as stored.
enum TDesignFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font of the look. The face name is kept as stored (a Windows name such as "MS Sans
// Serif" stays so); the windows let the font system pick the nearest face it has.
struct TDesignFont
{
    int color = designcolor::kWindowText;
    QString name;
    int size = 9;   // points
    int style = 0;  // TDesignFontStyle bits

    bool operator==(const TDesignFont&) const = default;
};

// Mouse cursors as stored.
constexpr int kCursorDefault = 0;
constexpr int kCursorHandPoint = -21;

// The look of every window: the properties of the sample controls of the look editor, read
// from and written to the section "Design" of the settings file.
struct TDesignLook
{
    bool pageControlHotTrack = false;
    int pageControlStyle = 0;  // 0 tabs, 1 tabs drawn as buttons, 2 as flat buttons

    bool groupBoxCtl3D = true;
    TDesignFont groupBoxFont;

    int staticTextColor = designcolor::kButtonFace;
    int staticTextBorderStyle = 0;  // 0 none, 1 single line, 2 sunken
    TDesignFont staticTextFont;
    // Height of the caption fields; 0 leaves every field its own. Held in memory only: the
    // presets set it, the settings file has no key for it.
    int staticTextHeight = 0;

    int editColor = designcolor::kWindow;
    bool editCtl3D = true;
    TDesignFont editFont;

    int speedButtonCursor = kCursorDefault;
    bool speedButtonFlat = false;

    int bitBtnCursor = kCursorDefault;
    int bitBtnLayout = 0;  // 0 symbol left of the caption, 1 right of it
    TDesignFont bitBtnFont;

    bool operator==(const TDesignLook&) const = default;

    // The look of the built-in sample: every font the program's standard font, edit fields
    // in the window colour, caption fields in the button colour without border.
    static TDesignLook BuiltIn(const QString& fontName, int fontSize);
    // The maker's standard preset.
    static TDesignLook StandardPreset();
    // The preset "Einstellung wie Mebo-Lohn".
    static TDesignLook MeboLohnPreset();

    // Reads every key of the section "Design"; a missing or unreadable key leaves the value
    // this look already holds.
    void Read(TSetup& setup);
    // Writes every key of the section "Design" and flushes the file. False when the file
    // could not be written.
    bool Write(TSetup& setup) const;
};

// The section of the settings file.
extern const QString kDesignSection;
