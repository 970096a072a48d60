/*
 * Stores per-user window placements, window sizes and program entries in one INI file through
 * QSettings. The keys are slash-separated paths built from the roots below. Each writing method
 * sets its values and ends in flush(), whose result says whether they reached the file; the
 * reading methods work on the same settings object and fall back when a value is absent or
 * unusable.
 */
#include "database/userstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

namespace {

const QString kFormRoot = QStringLiteral("Software/Mebo GmbH/Tallwerk/Formular/");
const QString kSizeRoot = QStringLiteral("Software/Mebo-Software/");
const QString kMakerRoot = QStringLiteral("Software/Mebo GmbH");
const QString kProgramKey = QStringLiteral("Tallwerk");
const QString kUserStoreFile = QStringLiteral("tallwerk-user.ini");

// Four 32-bit edges of 4 bytes each.
constexpr int kBoundsSize = 16;

} // namespace

QString UserConfigFolder()
{
    // A relative override is resolved against the working directory at the time of the call.
    const QString overridden = qEnvironmentVariable("TALLWERK_USER_CONFIG");
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Tallwerk"));
}

bool EnsureUserConfigFolder()
{
    const QString folder = UserConfigFolder();
    // An existing folder keeps its permissions; only one created here is restricted to its owner.
    // The execute right is needed to enter a folder.
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TUserStore::TUserStore() : m_settings(QDir(UserConfigFolder()).filePath(kUserStoreFile), QSettings::IniFormat) {}

bool TUserStore::flush()
{
    // The file cannot be written without its folder. The result is not checked here because a
    // failure to write shows in the status after sync().
    EnsureUserConfigFolder();
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

QString TUserStore::FormKey(const QString& className)
{
    return kFormRoot + className;
}

QByteArray TUserStore::EncodeBounds(const QRect& bounds)
{
    // The last two values are the edges just past the rectangle, not QRect's right() and bottom(),
    // which are one less: 300 x 200 at (10, 20) is stored as 10, 20, 310, 220.
    const qint32 values[4] = {bounds.left(), bounds.top(), bounds.left() + bounds.width(),
                              bounds.top() + bounds.height()};
    QByteArray bytes(kBoundsSize, '\0');
    for (int i = 0; i < 4; ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    return bytes;
}

std::optional<QRect> TUserStore::DecodeBounds(const QByteArray& bytes)
{
    // A key that was never written arrives as an empty array and is turned away here.
    if (bytes.size() != kBoundsSize)
        return std::nullopt;
    qint32 v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = qFromLittleEndian<qint32>(bytes.constData() + 4 * i);
    // Rejects empty or inverted rectangles, so a decoded placement has a width and height of at
    // least 1.
    if (v[2] <= v[0] || v[3] <= v[1])
        return std::nullopt;
    return QRect(QPoint(v[0], v[1]), QSize(v[2] - v[0], v[3] - v[1]));
}

std::optional<TFormPlacement> TUserStore::ReadFormPlacement(const QString& className) const
{
    const QString key = FormKey(className);
    const std::optional<QRect> bounds = DecodeBounds(m_settings.value(key + QStringLiteral("/BOUNDS")).toByteArray());
    if (!bounds)
        return std::nullopt;
    return TFormPlacement{*bounds, m_settings.value(key + QStringLiteral("/WSMAX"), false).toBool()};
}

bool TUserStore::WriteFormPlacement(const QString& className, const QRect& bounds, bool maximized)
{
    const QString key = FormKey(className);
    m_settings.setValue(key + QStringLiteral("/BOUNDS"), EncodeBounds(bounds));
    m_settings.setValue(key + QStringLiteral("/WSMAX"), maximized);
    return flush();
}

namespace {

QString sizeKey(const QString& program, const QString& className)
{
    return kSizeRoot + program + QLatin1Char('/') + className + QLatin1Char('/');
}

int readInteger(const QSettings& settings, const QString& key, int current)
{
    bool ok = false;
    // Read by way of text because an INI file hands values back as strings. A missing or
    // non-numeric entry keeps the caller's value.
    const int value = settings.value(key).toString().trimmed().toInt(&ok);
    return ok ? value : current;
}

} // namespace

void TUserStore::LoadFormSize(const QString& className, const QString& program, int& width, int& height) const
{
    const QString key = sizeKey(program, className);
    // Height and width are independent: if only one is stored, the other keeps what the caller
    // passed in.
    height = readInteger(m_settings, key + QStringLiteral("Height"), height);
    width = readInteger(m_settings, key + QStringLiteral("Width"), width);
}

bool TUserStore::SaveFormSize(const QString& className, const QString& program, int width, int height)
{
    const QString key = sizeKey(program, className);
    m_settings.setValue(key + QStringLiteral("Height"), height);
    m_settings.setValue(key + QStringLiteral("Width"), width);
    return flush();
}

bool TUserStore::RegisterProgram(const QString& programPath)
{
    const QString key = kMakerRoot + QLatin1Char('/') + kProgramKey + QLatin1Char('/');
    m_settings.setValue(key + QStringLiteral("Name"), kProgramKey);
    m_settings.setValue(key + QStringLiteral("Pfad"), programPath);
    return flush();
}

QList<TMakerProgram> TUserStore::MakerPrograms() const
{
    const QString prefix = kMakerRoot + QLatin1Char('/');
    QStringList keys;
    // Each program has several keys below the root, so its name is taken up to the next slash and
    // added once. The form placements lie below the same root, so a program with nothing but those
    // is listed too, with empty name and path.
    for (const QString& path : m_settings.allKeys()) {
        if (!path.startsWith(prefix))
            continue;
        const QString rest = path.mid(prefix.size());
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        // Values directly below the root have no further slash and are skipped.
        if (slash > 0 && !keys.contains(rest.left(slash)))
            keys.append(rest.left(slash));
    }
    keys.sort(Qt::CaseInsensitive);
    QList<TMakerProgram> programs;
    for (const QString& key : keys) {
        programs.append({key, m_settings.value(prefix + key + QStringLiteral("/Name")).toString(),
                         m_settings.value(prefix + key + QStringLiteral("/Pfad")).toString()});
    }
    return programs;
}
