/*
 * Hands out progress displays from the installed factory, or ones that do nothing, so that callers
 * can report progress without a null check.
 */
#include "database/progress.h"

namespace {

class SilentProgress : public IProgress
{
public:
    void setCaption(const QString&) override {}
    void setLabel(const QString&) override {}
    void setMaximum(qint64) override {}
    void setPosition(qint64) override {}
};

IProgressFactory* g_factory = nullptr;

} // namespace

std::unique_ptr<IProgress> createProgress()
{
    // Looked up on each call, so installing a factory affects only displays created afterwards.
    if (g_factory)
        return g_factory->create();
    return std::make_unique<SilentProgress>();
}

void installProgressFactory(IProgressFactory* factory)
{
    g_factory = factory;
}
