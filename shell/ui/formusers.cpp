/*
 * Edits the properties and rights of one stored user. The constructor builds the pages, fills them
 * from the database and only then connects the signals, so loading does not count as a change.
 * Rights travel from the user's access value through m_rights into the rows, and back the same way
 * on every click. The general fields are read only in validate, which checks and saves if
 * something was changed.
 */
#include "shell/ui/formusers.h"

#include "shell/rightsareas.h"
#include "shell/ui/fraccess.h"
#include "shell/ui/fraccesslabel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Must equal the tab's text from RightsTabs(), or the header above the employee rights keeps its
// usual caption.
const QString kEmployeesTab = QStringLiteral("Mitarbeiter");

} // namespace

TFormUsers::TFormUsers(TData& data, int userId, QWidget* parent)
    : TBaseDialog(QStringLiteral("TFormUsers"), parent), m_data(data), m_tabs(new QTabWidget(this)),
      m_name(new QLineEdit(this)), m_fullName(new QLineEdit(this)), m_description(new QLineEdit(this)),
      m_invariable(new QCheckBox(QStringLiteral("Benutzer kann Kennwort &nicht ändern"), this)),
      m_deactivated(new QCheckBox(QStringLiteral("Benutzer ist &deaktiviert"), this)),
      m_admin(new QCheckBox(QStringLiteral("Benutzer ist ein &Administrator"), this))
{
    contentLayout()->addWidget(m_tabs);
    m_tabs->addTab(generalPage(), QStringLiteral("Allgemein"));
    addRightsPages();
    // The rows must exist by now, as load sets their boxes through m_rows.
    load(userId);
    for (QLineEdit* edit : {m_name, m_fullName, m_description})
        connect(edit, &QLineEdit::textEdited, this, &TFormUsers::markChanged);
    for (QCheckBox* box : {m_invariable, m_deactivated, m_admin})
        connect(box, &QCheckBox::clicked, this, &TFormUsers::markChanged);
    // toggled also fires when the program sets the box, so the tabs follow m_admin however it
    // changes.
    connect(m_admin, &QCheckBox::toggled, this, &TFormUsers::onAdminToggled);
}

QWidget* TFormUsers::generalPage()
{
    auto* page = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_name->setMaxLength(kUserNameLength);
    m_fullName->setMaxLength(kUserTextLength);
    m_description->setMaxLength(kUserTextLength);
    form->addRow(QStringLiteral("Ben&utzername:"), m_name);
    form->addRow(QStringLiteral("&Vollständiger Name:"), m_fullName);
    form->addRow(QStringLiteral("Bes&chreibung:"), m_description);
    layout->addLayout(form);
    for (QCheckBox* box : {m_invariable, m_deactivated, m_admin})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

void TFormUsers::addRightsPages()
{
    for (const QString& tab : RightsTabs()) {
        auto* page = new QWidget(m_tabs);
        auto* layout = new QVBoxLayout(page);
        auto* header = new TfrAccessLabel(page);
        if (tab == kEmployeesTab)
            header->setReadCaption(QStringLiteral("Zeigen"));
        layout->addWidget(header);
        // Each tab goes through all areas and takes its own, so rows keep the order of
        // RightsAreas(). An area whose tab is not in RightsTabs() gets no row.
        for (const TRightsArea& area : RightsAreas()) {
            if (area.tab != tab)
                continue;
            auto* row = new TfrAccess(area.label, page);
            layout->addWidget(row);
            m_rows.insert(area.area, row);
            connect(row, &TfrAccess::changed, this, &TFormUsers::onRightsChanged);
        }
        layout->addStretch();
        m_tabs->addTab(page, tab);
    }
}

void TFormUsers::load(int userId)
{
    const auto user = ReadUser(m_data, userId);
    m_loaded = user.has_value();
    if (!m_loaded)
        return;
    m_user = *user;
    setWindowTitle(QStringLiteral("Eigenschaften von %1").arg(m_user.name));
    m_name->setText(m_user.name);
    m_fullName->setText(m_user.fullName);
    m_description->setText(m_user.description);
    m_invariable->setChecked(m_user.cannotChangePassword);
    m_deactivated->setChecked(m_user.deactivated);
    m_admin->setChecked(m_user.admin);
    // Called by hand, since the signal is not connected yet during loading.
    onAdminToggled(m_user.admin);
    m_rights.SetAccess(m_user.access);
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->SetBits(m_rights.GetRights(it.key()));
}

void TFormUsers::onRightsChanged()
{
    // Takes over all rows, not just the clicked one, because changed() does not say which area it
    // came from.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        m_rights.SetRights(it.key(), it.value()->GetBits());
    m_user.access = m_rights.Access();
    m_changed = true;
}

void TFormUsers::onAdminToggled(bool admin)
{
    // Starts at 1: tab 0 is the general page with the administrator box itself. The tabs are only
    // hidden, so the rights of an administrator stay in m_user and reappear when the box is
    // cleared.
    for (int i = 1; i < m_tabs->count(); ++i)
        m_tabs->setTabVisible(i, !admin);
}

void TFormUsers::takeGeneralFields()
{
    m_user.name = m_name->text();
    m_user.fullName = m_fullName->text();
    m_user.description = m_description->text();
    m_user.cannotChangePassword = m_invariable->isChecked();
    m_user.deactivated = m_deactivated->isChecked();
    m_user.admin = m_admin->isChecked();
}

bool TFormUsers::validate()
{
    // Without a change the dialog closes without check or write.
    if (!m_loaded || !m_changed)
        return true;
    takeGeneralFields();
    switch (CheckUserProperties(m_data, m_user)) {
    case TUserCheck::Ok:
        return SaveUserProperties(m_data, m_user);
    case TUserCheck::EmptyName:
        // The name field is on the first tab, which may not be the current one; the focus would
        // otherwise go to a hidden field.
        m_tabs->setCurrentIndex(0);
        m_name->setFocus(Qt::OtherFocusReason);
        return false;
    default:
        m_name->setFocus(Qt::OtherFocusReason);
        return false;
    }
}
