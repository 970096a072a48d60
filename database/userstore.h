#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSettings>
#include <QString>
#include <optional>

// The folder of the per-user files: TALLWERK_USER_CONFIG when set, else "Tallwerk" in the
// user's configuration folder (~/.config/Tallwerk).
QString UserConfigFolder();
// Creates the per-user folder when missing (readable by the user only when created here).
// Returns false when it does not exist afterwards.
bool EnsureUserConfigFolder();

// Last position and size of a window and whether it was maximised.
struct TFormPlacement
{
    QRect Bounds;
    bool Maximized = false;
};

// A program of the maker registered under "Software/Mebo GmbH/<Key>".
struct TMakerProgram
{
    QString Key;
    QString Name;
    QString Pfad;
};

// The per-user settings file (<UserConfigFolder()>/tallwerk-user.ini). Its keys are laid out
// as registry keys: "Software/Mebo GmbH/Tallwerk/Formular/<class>" for window placements,
// "Software/Mebo-Software/<program>/<class>" for windows that keep only their size, and
// "Software/Mebo GmbH/<program>" for the maker's installed programs.
// The write functions return false when the file cannot be written.
class TUserStore
{
public:
    TUserStore();

    QString fileName() const { return m_settings.fileName(); }
    // The key of a window's values; windows may keep values of their own there.
    static QString FormKey(const QString& className);

    // The placement stored for the window class; nullopt when none or "BOUNDS" is damaged.
    std::optional<TFormPlacement> ReadFormPlacement(const QString& className) const;
    bool WriteFormPlacement(const QString& className, const QRect& bounds, bool maximized);

    // Reads "Width"/"Height" of the class; a missing or unreadable value keeps the given one.
    void LoadFormSize(const QString& className, const QString& program, int& width, int& height) const;
    bool SaveFormSize(const QString& className, const QString& program, int width, int height);

    // Registers this program as "Software/Mebo GmbH/Tallwerk" with "Name" and "Pfad".
    bool RegisterProgram(const QString& programPath);
    // Every subkey of "Software/Mebo GmbH" with its "Name" and "Pfad" (empty when missing).
    QList<TMakerProgram> MakerPrograms() const;

    // "BOUNDS": left, top, right, bottom (right and bottom exclusive) as four little-endian
    // 32-bit signed integers. Decoding gives nullopt for anything but 16 bytes of a
    // non-empty rectangle.
    static QByteArray EncodeBounds(const QRect& bounds);
    static std::optional<QRect> DecodeBounds(const QByteArray& bytes);

    QSettings& settings() { return m_settings; }

private:
    bool flush();

    QSettings m_settings;
};
