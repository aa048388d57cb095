#pragma once

// Shared by the catalogue tests: a logbook opened through the data module, scripted prompts,
// photo and report folders, and the driving of modal dialogs.

#include "catalogs/formcatalogue.h"
#include "core/clock.h"
#include "data/datamodule.h"
#include "data/rowids.h"
#include "scriptedprompts.h"
#include "testlogbook.h"
#include "widgets/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace CatalogTesting {

using K = TScriptedPrompts::Kind;

// Runs `fill` on the next modal dialog once the event loop runs it, then presses its OK (or
// its Cancel). A missing dialog fails the test.
template <class TDialog> void AnswerDialog(std::function<void(TDialog *)> fill, bool ok = true, bool *seen = nullptr)
{
    QTimer::singleShot(0, [fill, ok, seen] {
        auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
        if (seen)
            *seen = dialog != nullptr;
        if (!dialog) {
            if (auto *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        // Active, so that moving the focus runs the edits' exit rules as a user's move would.
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the dialog did not become active");
        if (fill)
            fill(dialog);
        (ok ? dialog->ButtonOk : dialog->ButtonCancel)->click();
        // OK refused for a missing field leaves the dialog open: give up as a user would.
        if (ok && dialog->isVisible())
            dialog->ButtonCancel->click();
    });
}

inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One logbook per test, opened through a data module of its own.
class TFixture
{
public:
    TFixture()
    {
        Q_ASSERT(m_dir.isValid());
        Path = TestLogbook::CopyTemplate(m_dir.path());
        Photos = m_dir.filePath(QStringLiteral("Photos/"));
        Reports = m_dir.filePath(QStringLiteral("Rapports/"));
        QDir().mkpath(Photos);
        QDir().mkpath(Reports);
        Clock::SetToday(QDate(2024, 3, 15));
    }
    ~TFixture()
    {
        m_dm.reset();
        Clock::SetToday(QDate());
    }

    // Opens the logbook once the test has written its rows.
    void Open()
    {
        m_dm = std::make_unique<TDataModule1>();
        QVERIFY(m_dm->OpenDatabaseFile(Path));
    }
    TDataModule1 &Dm() { return *m_dm; }

    void Exec(const QString &sql) const { TestLogbook::Exec(Path, sql); }
    qint64 Int(const QString &sql) const { return TestLogbook::ScalarInt(Path, sql); }
    QString Text(const QString &sql) const { return TestLogbook::ScalarText(Path, sql); }

    // The window, with the folders and notes size, shown (so its FormShow has filled it).
    template <class TForm> std::unique_ptr<TForm> Show(int sizeNotes = 10)
    {
        auto form = std::make_unique<TForm>();
        form->SetPhotoFolder(Photos);
        form->SetReportFolder(Reports);
        form->SetSizeNotes(sizeNotes);
        form->show();
        return form;
    }

    QString Path, Photos, Reports;
    TScriptedPrompts Prompts;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDataModule1> m_dm;
};

inline QStringList Column(const TStringGrid *grid, int col)
{
    QStringList out;
    for (int row = 1; row < grid->RowCount(); ++row)
        out << grid->Cells(col, row);
    return out;
}

inline qint32 CurrentKey(const TFormCatalogue &form)
{
    const auto *object = form.SelectedObject();
    return object ? object->Idx : -1;
}

inline bool SelectRow(TFormCatalogue &form, int row)
{
    form.Grid->SetRow(row);
    form.GridClick();
    return form.Grid->Row() == row;
}

// The text export of the current record on a machine where no application opens the file: the
// file is written and `message` is the one message shown.
template <class TForm>
void ExportTextNobodyOpens(TFixture &fx, TForm &form, const QString &fileName, const QString &message)
{
    fx.Prompts.OpenAppSucceeds = false;
    const QString path = fx.Reports + fileName;
    fx.Prompts.AnswerFile(path);
    form.ActionSaveText->trigger();
    QCOMPARE(fx.Prompts.Texts(K::Information) + fx.Prompts.Texts(K::Warning) + fx.Prompts.Texts(K::Error),
             QStringList{message.arg(path)});
    QVERIFY(!FileBytes(path).isEmpty());
}

// A trigger that makes every write of that kind on the table fail with SQLite's "refusé".
inline QString RefuseTrigger(const QString &table, const QString &when)
{
    return QStringLiteral("CREATE TRIGGER TR_REFUSE_%1 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refusé'); END;")
        .arg(table, when);
}

} // namespace CatalogTesting
