#pragma once

#include "database/timevalue.h"
#include "terminal/cptchainfile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What a terminal reports about itself, and what the simulator sets up.
struct CptTerminalConfig
{
    static constexpr int kDefaultCapacity = 4000;

    QByteArray configName;              // at most 9 bytes
    bool faulty = false;
    quint16 hardware = 0x0001;
    quint8 versionMajor = 1;
    quint8 versionMinor = 0;
    int capacity = kDefaultCapacity;    // records the terminal holds in all its chains together
    TimeMs clockSet = tv::kUnset;       // when its clock was set last
};

// One terminal on disk: the folder "<root>/<system>-<node>" with
//   terminal.ini   its configuration (lines "key=value"),
//   chain<n>.dat   one file per chain (CptChainFile),
//   lock           the lock file that every access holds,
//   reserve        the lock file of cpt_lock (one exchange of one process),
//   fail           a pending fault: "<code> <count>".
// The functions return cpt::Ok or a result code of the library.
class CptTerminal
{
public:
    CptTerminal(const QString& root, int system, int node);

    static QString FolderName(int system, int node);
    QString Folder() const { return m_folder; }
    QString ReservePath() const;
    // True when the folder holds a terminal (its configuration file).
    bool Exists() const;

    // Runs work under the terminal's lock. First a pending fault takes one count and answers
    // its code instead of work. NoNode when the terminal does not exist; ReplyTimeout when
    // another process held the lock too long; FileError when the lock file is unusable.
    int Access(const std::function<int()>& work);

    // Inside Access:
    int ReadConfig(CptTerminalConfig& config) const;
    int WriteConfig(const CptTerminalConfig& config);
    int RecordCount(int& total) const;      // the records of all chains
    CptChainFile Chain(int chain) const;

    // Creates the terminal (folder and configuration) when missing and lets change edit its
    // configuration, all under the lock and without taking a pending fault. Chains stay.
    int Configure(const std::function<void(CptTerminalConfig&)>& change);
    // Makes the next `count` accesses answer `code`; code or count 0 clears the fault.
    // NoNode when the terminal does not exist.
    int InjectFault(int code, int count);
    // The pending fault (code 0 when none).
    int PendingFault(int& code, int& count);

private:
    int locked(const std::function<int()>& work);
    int takeFault();
    bool readFault(int& code, int& count) const;
    int writeFault(int code, int count);
    QString path(const QString& name) const;

    QString m_folder;
};
