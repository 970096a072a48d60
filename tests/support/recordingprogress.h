/*
 * Captures progress output of the code under test. The object registers itself as the factory on
 * construction, and the displays it hands out write into its shared lists, so it must outlive
 * them.
 */
#pragma once

#include "database/progress.h"

#include <QStringList>
#include <functional>

namespace testing_support {

// Installs itself as the progress factory and records what the displays were told.
class RecordingProgress : public IProgressFactory
{
public:
    RecordingProgress() { installProgressFactory(this); }
    // Passes null, not the factory installed before, so the lifetimes of two recorders must not
    // overlap.
    ~RecordingProgress() override { installProgressFactory(nullptr); }

    QStringList captions;
    QStringList labels;
    QList<qint64> positions;
    qint64 maximum = 0;
    std::function<void(qint64)> onPosition;  // called on every position update

    std::unique_ptr<IProgress> create() override { return std::make_unique<Display>(*this); }

private:
    class Display : public IProgress
    {
    public:
        explicit Display(RecordingProgress& r) : m_r(r) {}
        void setCaption(const QString& c) override { m_r.captions << c; }
        void setLabel(const QString& l) override { m_r.labels << l; }
        void setMaximum(qint64 m) override { m_r.maximum = m; }
        void setPosition(qint64 p) override
        {
            // Stored before the callback runs, so onPosition already finds p as the last entry of
            // positions.
            m_r.positions << p;
            if (m_r.onPosition)
                m_r.onPosition(p);
        }

    private:
        RecordingProgress& m_r;
    };
};

} // namespace testing_support
