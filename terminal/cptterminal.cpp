/*
 * Keeps one terminal as a folder of small files and answers with the library's result codes.
 * Normal use goes through Access, which takes the folder's lock and then either lets a pending
 * fault answer or runs the callback. The callback uses ReadConfig, WriteConfig, RecordCount and
 * Chain, which take no lock themselves. Configure, InjectFault and PendingFault take the same lock
 * but bypass the fault, so setting up a terminal does not use up a planned failure.
 */
#include "terminal/cptterminal.h"

#include "terminal/cpt.h"
#include "terminal/cptfilelock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

constexpr int kLockTimeoutMs = 10000;
const QString kConfigFile = QStringLiteral("terminal.ini");
const QString kFaultFile = QStringLiteral("fail");
const QString kClockFormat = QStringLiteral("dd.MM.yyyy HH:mm:ss");

// QSaveFile writes to a temporary file and replaces the target in commit, so a failed write leaves
// the previous content in place.
int writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return cpt::FileError;
    return cpt::Ok;
}

// The counterpart of applyLine: a key or format changed here must change there too. Hardware is
// hexadecimal in both, so 26 is written as 1A.
QByteArray configText(const CptTerminalConfig& c)
{
    QByteArray text;
    text += "config=" + c.configName + '\n';
    text += "faulty=" + QByteArray(c.faulty ? "1" : "0") + '\n';
    text += "hardware=" + QByteArray::number(c.hardware, 16).toUpper() + '\n';
    text += "version=" + QByteArray::number(c.versionMajor) + '.' + QByteArray::number(c.versionMinor) + '\n';
    text += "capacity=" + QByteArray::number(c.capacity) + '\n';
    // An unset clock gets no line; ReadConfig starts from the defaults and so reads it back as
    // unset.
    if (c.clockSet != tv::kUnset)
        text += "clock=" + tv::toDateTime(c.clockSet).toString(kClockFormat).toLatin1() + '\n';
    return text;
}

// Reads one "key=value" line into the configuration; false for a value that does not read.
bool applyLine(CptTerminalConfig& c, const QByteArray& key, const QByteArray& value)
{
    bool ok = true;
    if (key == "config") {
        c.configName = value.left(cpt::kConfigNameSize);
    } else if (key == "faulty") {
        c.faulty = value.toInt(&ok) != 0;
    } else if (key == "hardware") {
        c.hardware = value.toUShort(&ok, 16);
    } else if (key == "version") {
        const QList<QByteArray> parts = value.split('.');
        bool minorOk = parts.size() == 2;
        c.versionMajor = static_cast<quint8>(parts.value(0).toUShort(&ok));
        c.versionMinor = static_cast<quint8>(parts.value(1).toUShort(&minorOk));
        ok = ok && minorOk;
    } else if (key == "capacity") {
        c.capacity = value.toInt(&ok);
        ok = ok && c.capacity >= 0;
    } else if (key == "clock") {
        const QDateTime moment = QDateTime::fromString(QString::fromLatin1(value), kClockFormat);
        ok = moment.isValid();
        c.clockSet = ok ? tv::fromDateTime(moment) : tv::kUnset;
    }
    return ok;
}

} // namespace

CptTerminal::CptTerminal(const QString& root, int system, int node)
    : m_folder(QDir(root).filePath(FolderName(system, node)))
{
}

QString CptTerminal::FolderName(int system, int node)
{
    return QStringLiteral("%1-%2").arg(system).arg(node);
}

QString CptTerminal::path(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

QString CptTerminal::ReservePath() const
{
    return path(QStringLiteral("reserve"));
}

bool CptTerminal::Exists() const
{
    return QFile::exists(path(kConfigFile));
}

// RecordCount finds the files by the pattern chain*.dat, so this name must keep matching it.
CptChainFile CptTerminal::Chain(int chain) const
{
    return CptChainFile(path(QStringLiteral("chain%1.dat").arg(chain)));
}

int CptTerminal::locked(const std::function<int()>& work)
{
    CptFileLock lock(path(QStringLiteral("lock")));
    // A lock not obtained within ten seconds looks to the caller like a terminal that does not
    // reply.
    switch (lock.Acquire(kLockTimeoutMs)) {
    case CptFileLock::Result::Locked: return work();
    case CptFileLock::Result::TimedOut: return cpt::ReplyTimeout;
    case CptFileLock::Result::FileError: break;
    }
    return cpt::FileError;
}

int CptTerminal::Access(const std::function<int()>& work)
{
    // Checked before locking, so a missing terminal answers NoNode without its lock file being
    // touched.
    if (!Exists())
        return cpt::NoNode;
    return locked([&] {
        const int fault = takeFault();
        return fault != cpt::Ok ? fault : work();
    });
}

int CptTerminal::ReadConfig(CptTerminalConfig& config) const
{
    config = CptTerminalConfig();
    QFile file(path(kConfigFile));
    if (!file.open(QIODevice::ReadOnly))
        return cpt::FileError;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const qsizetype equals = line.indexOf('=');
        // Lines without a key before the first '=' are skipped, among them the empty piece after
        // the last newline. Only the first '=' divides, so config=A=B gives the name A=B. When a
        // value is bad, the lines before it have already changed config.
        if (equals > 0 && !applyLine(config, line.left(equals).trimmed(), line.mid(equals + 1).trimmed()))
            return cpt::FileError;
    }
    return cpt::Ok;
}

int CptTerminal::WriteConfig(const CptTerminalConfig& config)
{
    return writeFile(path(kConfigFile), configText(config));
}

int CptTerminal::RecordCount(int& total) const
{
    total = 0;
    const QStringList chains = QDir(m_folder).entryList({QStringLiteral("chain*.dat")}, QDir::Files);
    for (const QString& name : chains) {
        int count = 0;
        if (CptChainFile(path(name)).Count(count) != cpt::Ok)
            return cpt::FileError;
        total += count;
    }
    return cpt::Ok;
}

int CptTerminal::Configure(const std::function<void(CptTerminalConfig&)>& change)
{
    // The lock file lies in the folder, so the folder has to exist before locked is called.
    if (!QDir().mkpath(m_folder))
        return cpt::FileError;
    const bool isNew = !Exists();
    return locked([&] {
        CptTerminalConfig config;
        if (!isNew) {
            // An existing configuration that does not read ends the call here, before defaults
            // could overwrite it.
            if (const int result = ReadConfig(config); result != cpt::Ok)
                return result;
        }
        change(config);
        return WriteConfig(config);
    });
}

int CptTerminal::InjectFault(int code, int count)
{
    if (!Exists())
        return cpt::NoNode;
    return locked([&] { return writeFault(code, count); });
}

int CptTerminal::PendingFault(int& code, int& count)
{
    code = count = 0;
    if (!Exists())
        return cpt::NoNode;
    return locked([&] {
        // readFault fills its arguments even when it fails: a file holding "7 x" leaves code 7 and
        // count 0, which must not be reported as a fault.
        if (!readFault(code, count))
            code = count = 0;
        return cpt::Ok;
    });
}

bool CptTerminal::readFault(int& code, int& count) const
{
    QFile file(path(kFaultFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> parts = file.readAll().simplified().split(' ');
    bool codeOk = false, countOk = false;
    code = parts.value(0).toInt(&codeOk);
    count = parts.value(1).toInt(&countOk);
    return parts.size() == 2 && codeOk && countOk && code > 0 && count > 0;
}

int CptTerminal::writeFault(int code, int count)
{
    if (code <= 0 || count <= 0) {
        const QString name = path(kFaultFile);
        // Having no fault file to begin with counts as cleared; only a failing removal is an
        // error.
        return !QFile::exists(name) || QFile::remove(name) ? cpt::Ok : cpt::FileError;
    }
    return writeFile(path(kFaultFile), QByteArray::number(code) + ' ' + QByteArray::number(count) + '\n');
}

// A fault file that does not read (say, edited by hand) injects nothing and is left alone.
int CptTerminal::takeFault()
{
    if (!QFile::exists(path(kFaultFile)))
        return cpt::Ok;
    int code = 0, count = 0;
    if (!readFault(code, count))
        return cpt::Ok;
    // With code 7 and count 2, the first access answers 7 and leaves a count of 1, the second
    // answers 7 and removes the file, and the third does its work.
    writeFault(code, count - 1);
    return code;
}
