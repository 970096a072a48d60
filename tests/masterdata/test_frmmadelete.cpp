// The window "Mitarbeiter löschen": it names the employee, asks once more, and removes him
// with his bookings and every other row that refers to him; "Nein" deletes nothing.

#include "masterdata/ui/frmmadelete.h"
#include "tests/masterdata/employeewindowfixture.h"

#include <QLabel>
#include <QPushButton>

using namespace employee_windows;

namespace {

// Each test starts with its own window, already loaded with kKrause and exposed on screen, so the
// test bodies can click and read labels straight away.
class DeletionWindow : public Staff
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the window is built on t.data.
        Staff::SetUp();
        window = std::make_unique<TFrmMaDelete>(*t.data);
        window->SetEmployee(kKrause, u"1002"_s, u"Krause, Jonas"_s);
        window->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no click goes to a
        // window that did not appear.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Finds the label by its object name. The name must belong to an existing QLabel, since the
    // result is used directly.
    QString label(const char* name) { return window->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    std::unique_ptr<TFrmMaDelete> window;
};

TEST_F(DeletionWindow, NamesTheEmployeeAndWarns)
{
    EXPECT_EQ(window->windowTitle(), u"Mitarbeiter löschen"_s);
    // SetEmployee got the name without spaces; the blank at either end is added by the window.
    EXPECT_EQ(label("lblName"), u" Krause, Jonas "_s);
    EXPECT_EQ(label("lblPersonalNr"), u" 1002 "_s);
    EXPECT_EQ(label("lblHinweis"),
              u"Sie sollten einen Mitarbeiter nur löschen, wenn es sich um eine fehlerhafte Eingabe handelt.\n\n"
              "War der Mitarbeiter beschäftigt, so sollte der Vorgang  \"ausgeschieden\" verwendet werden.\n\n"
              "Mit diesem Modul wird der Mitarbeiter und seine Bezüge gelöscht."_s);
    EXPECT_EQ(window->deleteButton()->text(), u"&Löschen"_s);
    EXPECT_EQ(window->cancelButton()->text(), u"&Abbrechen"_s);
}

TEST_F(DeletionWindow, NeinKeepsTheWindowAndTheEmployee)
{
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    t.msgs.answer(MsgButton::No);
    QTest::mouseClick(window->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(t.msgs.texts(), (QStringList{u"Soll der Mitarbeiter \"Krause, Jonas\"\rjezt wirklich gelöscht werden ?"_s}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->deleted());
    // The one booking left here also shows that the zero for ZEITBU in the next test comes from
    // the deletion.
    EXPECT_EQ(count(u"ZEITBU"_s, u"ZS_MAID"_s, kKrause), 1);
}

TEST_F(DeletionWindow, JaRemovesTheEmployeeWithHisBookingsAndCloses)
{
    t.data->CreateYearCalendar(kKrause, 2026);
    t.msgs.answer(MsgButton::Yes);
    QTest::mouseClick(window->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(window->deleted()) << messages();
    EXPECT_FALSE(window->isVisible());
    for (const auto& [table, column] : {std::pair{"MITARBEITER", "MA_ID"}, {"ZEITBU", "ZS_MAID"},
                                        {"MIKAL", "MIKAL_MAID"}, {"TW_MONATSSUMME", "MITARBEITERID"}})
        EXPECT_EQ(count(QString::fromLatin1(table), QString::fromLatin1(column), kKrause), 0) << table;
    // Guards against a delete that reaches further than the one employee.
    EXPECT_EQ(count(u"MITARBEITER"_s, u"MA_ID"_s, kWeber), 1);
    for (const ActiveEmployee& e : t.data->Lookups.ActiveEmployees())
        EXPECT_NE(e.id, kKrause) << "the active-employee list is rebuilt";
}

} // namespace
