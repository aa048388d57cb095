// Pictures of the real windows for the manual, filled from the sample logbook and grabbed
// offscreen, so the manual shows the program as it is built:
// mkshots PROGRAM_DIR SAMPLE_LOGBOOK OUTDIR
#include "app/formapropos.h"
#include "app/mainform.h"
#include "ballistics/formajustervitesse.h"
#include "ballistics/formbalistique.h"
#include "charts/formcalculscore.h"
#include "charts/formgraphiques.h"
#include "core/clock.h"
#include "core/numformat.h"
#include "core/prompts.h"
#include "data/datamodule.h"
#include "solver/ubalistiquemoteur.h"
#include "tools/formimportsessions.h"
#include "widgets/appsetup.h"
#include "widgets/pictures.h"
#include "widgets/stringgrid.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {
QString g_out;
int g_failures = 0;

// A build tool never waits for an answer: confirmations say yes, dialogs are cancelled, and any
// message means the pictures would not show what the manual describes.
class TShotPrompts : public IPrompts
{
public:
    void Information(const QString &text, const QString &) override { Unexpected(text); }
    void Warning(const QString &text, const QString &) override { Unexpected(text); }
    void Error(const QString &text, const QString &) override { Unexpected(text); }
    bool ConfirmYesCancel(const QString &, const QString &) override { return true; }
    bool ConfirmOkCancel(const QString &, const QString &) override { return true; }
    QString OpenFileName(const TFileDialogRequest &) override { return {}; }
    QString SaveFileName(const TFileDialogRequest &) override { return {}; }
    QString FolderName(const QString &, const QString &) override { return {}; }
    std::optional<QString> InputText(const QString &, const QString &, const QString &) override { return {}; }
    bool OpenWithDefaultApp(const QString &) override { return true; }

private:
    static void Unexpected(const QString &text)
    {
        std::fprintf(stderr, "mkshots: unexpected message: %s\n", qPrintable(text));
        ++g_failures;
    }
};

// Layouts, label sizes and elided texts settle through posted events, some of them posted while
// others are handled: run them until nothing in the window moves any more.
void Settle(QWidget *w)
{
    QList<QRect> last;
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (QLayout *layout = w->layout())
            layout->activate();
        QList<QRect> now{w->geometry()};
        for (const QWidget *child : w->findChildren<QWidget *>())
            now.append(child->isVisible() ? child->geometry() : QRect());
        if (round >= 2 && now == last)
            return;
        last = now;
        QThread::msleep(10);
    }
}

bool InScrollArea(const QWidget *child, const QWidget *window)
{
    for (const QWidget *p = child->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

// What would make a picture lie about the window: a control outside it, or a label narrower than
// its text (a count shown as "N").
void CheckWhole(QWidget *w, const char *name)
{
    const auto fail = [name](const QWidget *child, const char *what) {
        std::fprintf(stderr, "mkshots: %s: %s \"%s\" %s\n", name, child->metaObject()->className(),
                     qPrintable(child->objectName()), what);
        ++g_failures;
    };
    for (const QWidget *child : w->findChildren<QWidget *>()) {
        if (!child->isVisibleTo(w) || child->isWindow() || InScrollArea(child, w))
            continue;
        if (!w->rect().contains(QRect(child->mapTo(w, QPoint(0, 0)), child->size())))
            fail(child, "lies outside the window");
        const auto *label = qobject_cast<const QLabel *>(child);
        if (label && !label->wordWrap() && !label->text().isEmpty() &&
            label->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored &&
            label->width() < label->sizeHint().width())
            fail(child, "is narrower than its text");
    }
}

void Save(QWidget *w, const char *name)
{
    Settle(w);
    CheckWhole(w, name);
    const QString file = g_out + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
    if (!w->grab().save(file)) {
        std::fprintf(stderr, "mkshots: cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
}

// Runs a command that shows a modal window, grabs that window and closes it.
void ShotOfModal(QAction *action, const char *name, const std::function<void(QWidget *)> &prepare = {})
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        seen = true;
        if (prepare)
            prepare(w);
        Save(w, name);
        w->close();
    });
    action->trigger();
    if (!seen) {
        std::fprintf(stderr, "mkshots: %s showed no window\n", name);
        ++g_failures;
    }
}

// Picks the first entry of a list that contains the text, as a user would from the sample's names.
bool ChooseText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchContains);
    if (index < 0) {
        std::fprintf(stderr, "mkshots: no \"%s\" in %s\n", qPrintable(text), qPrintable(combo->objectName()));
        ++g_failures;
        return false;
    }
    combo->setCurrentIndex(index);
    return true;
}

// « Ajuster la vitesse » with three observations typed as a user would, taken with a rifle whose
// ammunition is 18 m/s slower than the window says, each read to a few hundredths, then fitted.
void TruingShot(QWidget *w)
{
    auto *d = qobject_cast<TFormAjusterVitesse *>(w);
    auto *form = d ? qobject_cast<TFormBalistique *>(d->parentWidget()) : nullptr;
    const TLectureSaisie lecture = form ? LireSaisieBalistique(form->Saisie()) : TLectureSaisie{};
    if (!d || !lecture.Entrees) {
        std::fprintf(stderr, "mkshots: the truing dialog is not the one expected\n");
        ++g_failures;
        return;
    }
    TEntreesBalistique jour = *lecture.Entrees;
    jour.Munition.VitesseInitiale -= 18;
    struct TReleve {
        double Distance;
        double Lecture; // what the shooter's reading adds to the true correction
        const char *Temperature;
        const char *Notes;
    };
    const TReleve releves[] = {
        {300, 0.02, "", "5 coups, vent nul"}, {500, -0.03, "8", "le matin, 8 °C"}, {700, 0.04, "", "groupement 6 cm"}};
    for (const TReleve &r : releves) {
        TEntreesBalistique e = jour;
        if (*r.Temperature)
            e.Tir.Temperature = QString::fromLatin1(r.Temperature).toDouble();
        const double elevation = CalculerPoints(e.Arme, e.Munition, e.Optique, e.Tir, {r.Distance})[0].Elevation;
        d->ButtonNouveau->click();
        d->EditDistance->setText(FormatGeneral(r.Distance));
        d->EditCorrection->setText(FormatUD(elevation + r.Lecture, 2));
        d->EditTemperature->setText(QString::fromLatin1(r.Temperature));
        d->EditNotes->setText(QString::fromUtf8(r.Notes));
        d->ButtonAjouter->click();
    }
    d->ButtonCalculer->click();
    if (!d->VitesseAjustee()) {
        std::fprintf(stderr, "mkshots: the truing found no velocity\n");
        ++g_failures;
    }
}

// The ballistics window with a table computed from a weapon, sight and load of the sample, and
// from it the trajectory curve and the truing of the velocity.
void BallisticShots(QWidget *w)
{
    auto *form = qobject_cast<TFormBalistique *>(w);
    if (!form) {
        std::fprintf(stderr, "mkshots: the ballistics window is not the one expected\n");
        ++g_failures;
        return;
    }
    form->resize(1250, 760);
    // A .22 LR on its iron sights, at the distances of a 50 m range.
    if (!ChooseText(form->ComboBoxArmes, QStringLiteral("Anschütz")) ||
        !ChooseText(form->ComboBoxOptics, TFormBalistique::OrganesDeVisee) ||
        !ChooseText(form->ComboBoxMunitions, QStringLiteral("Eley")))
        return;
    form->EditHauteur->setText(QStringLiteral("2,5"));
    form->ComboBoxSystMesure->setCurrentIndex(1);
    form->EditZerotage->setText(QStringLiteral("50"));
    form->EditDistanceD->setText(QStringLiteral("10"));
    form->EditDistanceF->setText(QStringLiteral("100"));
    form->ComboBoxPas->setCurrentText(QStringLiteral("10"));
    form->CalculerBalistique->trigger();
    if (form->GridBalistique->RowCount() < 2) {
        std::fprintf(stderr, "mkshots: the iron-sights table stayed empty\n");
        ++g_failures;
        return;
    }
    Save(form, "module-balistique-organes");
    // The advanced conditions as a user fills them, shown alone.
    const std::pair<QLineEdit *, const char *> avancees[] = {{form->EditAngleTir, "12"},
                                                             {form->EditLatitude, "45"},
                                                             {form->EditAzimut, "270"},
                                                             {form->EditTemperaturePoudre, "30"},
                                                             {form->EditTemperatureReference, "15"},
                                                             {form->EditSensibilite, "1,2"}};
    for (const auto &[edit, text] : avancees)
        edit->setText(QString::fromLatin1(text));
    Save(form->GroupBoxAvancees, "conditions-avancees");
    for (const auto &[edit, text] : avancees)
        edit->clear();

    form->EditDistanceD->setText(QStringLiteral("50"));
    form->EditDistanceF->setText(QStringLiteral("600"));
    form->ComboBoxPas->setCurrentText(QStringLiteral("50"));
    if (!ChooseText(form->ComboBoxArmes, QStringLiteral("Tikka")) ||
        !ChooseText(form->ComboBoxOptics, QStringLiteral("Schmidt")) ||
        !ChooseText(form->ComboBoxMunitions, QStringLiteral("Lapua")))
        return;
    form->EditZerotage->setText(QStringLiteral("100"));
    form->CalculerBalistique->trigger();
    if (form->GridBalistique->RowCount() < 2) {
        std::fprintf(stderr, "mkshots: the ballistic table stayed empty\n");
        ++g_failures;
        return;
    }
    ShotOfModal(form->ActionShowTrajectoire, "courbe-trajectoire");
    ShotOfModal(form->ActionAjusterVitesse, "ajuster-vitesse", TruingShot);
}

// Folder values as a user would see them, rather than this tool's temporary folder.
void ShowUserFolders(TAppSettings &s)
{
    s.Datas = QStringLiteral("/home/utilisateur/Documents/Fichiers-Tavelrix/");
    for (const auto &f : TAppSettings::Folders())
        s.*(f.Value) = s.Datas + QString::fromUtf8(f.SubFolder).replace(QLatin1Char('\\'), QLatin1Char('/')) + '/';
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: mkshots PROGRAM_DIR SAMPLE_LOGBOOK OUTDIR\n");
        return 2;
    }
    g_out = args[3];
    QDir().mkpath(g_out);

    // As the program sets itself up at start, with the sample's own "today".
    QTranslator qt;
    SetupApplication(QLocale(QLocale::French, QLocale::France), qt);
    QApplication::setWindowIcon(Picture("tavelrix"));
    Clock::SetToday(QDate(2026, 12, 1));

    TShotPrompts prompts;
    SetPrompts(&prompts);
    // Whatever goes wrong, the build must not hang on a window nobody sees.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        std::fprintf(stderr, "mkshots: gave up after 120 s (a window waited for an answer)\n");
        std::_Exit(1);
    });
    watchdog.start(120000);

    QTemporaryDir tmp;
    const QString logbook = tmp.filePath(QStringLiteral("Exemple-Tavelrix.db"));
    const QString cfg = tmp.filePath(QStringLiteral("config/Tavelrix.cfg"));
    QDir().mkpath(tmp.filePath(QStringLiteral("config")));
    if (!QFile::copy(args[2], logbook)) {
        std::fprintf(stderr, "mkshots: cannot copy %s\n", qPrintable(args[2]));
        return 1;
    }
    QFile settings(cfg);
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    // Nothing but the logbook: the options are seen with their defaults.
    settings.write("[Application]\nDBName=" + logbook.toUtf8() + "\n");
    settings.close();
    // The manual shows the controlled sessions followed.
    QFile preferences(tmp.filePath(QStringLiteral("config/Tavelrix-Preferences.cfg")));
    if (!preferences.open(QIODevice::WriteOnly))
        return 1;
    preferences.write("[Preferences]\nSuivreSeancesControlees=1\n");
    preferences.close();

    TDataModule1 dataModule;
    {
        TMainForm form(args[1], cfg, tmp.filePath(QStringLiteral("Documents")));
        form.show();
        form.showNormal();
        form.resize(1300, 720);
        if (!form.DatabaseOpen) {
            std::fprintf(stderr, "mkshots: the sample logbook did not open\n");
            return 1;
        }
        // A weapon with sessions in the year shown, a red cleaning warning if one has it, and its
        // most recent session.
        const auto warns = [&form] {
            return form.LabelMaxDecuivrant->isVisible() || form.LabelMaxDecarbonant->isVisible() ||
                   form.LabelMaxMDS->isVisible() || form.LabelMaxEntretien->isVisible();
        };
        int chosen = 0;
        for (int row = 1; row < form.GridArmes->RowCount(); ++row) {
            form.GridArmes->SetRow(row);
            form.GridArmesClick();
            if (form.GridSessions->RowCount() > 8 && (chosen == 0 || warns())) {
                chosen = row;
                if (warns())
                    break;
            }
        }
        form.GridArmes->SetRow(std::max(chosen, 1));
        form.GridArmesClick();
        form.GridSessions->SetRow(1);
        form.GridSessionsClick();
        Save(&form, "fenetre-principale");

        form.ActionShowRappels->trigger();
        if (QWidget *reminders = form.findChild<QWidget *>(QStringLiteral("FormRappels"))) {
            Save(reminders, "rappels");
            reminders->close();
        } else {
            std::fprintf(stderr, "mkshots: the reminders showed no window\n");
            ++g_failures;
        }

        ShotOfModal(form.ActionEditArme, "editeur-arme");
        ShotOfModal(form.ActionEditSession, "editeur-session");
        ShotOfModal(form.ActionAddSessionLikeLast, "editeur-session-comme-derniere");
        ShotOfModal(form.ActionShowArmesInfos, "informations-arme");
        ShotOfModal(form.ActionShowOptique, "catalogue-optiques");
        ShotOfModal(form.ActionShowMunitions, "catalogue-munitions");
        ShotOfModal(form.ActionShowEpreuves, "catalogue-epreuves");
        ShotOfModal(form.ActionShowStands, "catalogue-stands");
        ShotOfModal(form.ActionShowNotes, "bloc-notes");
        // The papers and the stock, by their commands' names.
        for (const auto &[action, name] :
             {std::pair{"ActionFicheAdmin", "fiche-administrative"}, std::pair{"ActionShowDocuments", "documents"},
              std::pair{"ActionShowStock", "stock-munitions"}}) {
            if (auto *command = form.findChild<QAction *>(QLatin1String(action))) {
                ShotOfModal(command, name);
            } else {
                std::fprintf(stderr, "mkshots: no command %s\n", action);
                ++g_failures;
            }
        }
        ShotOfModal(form.ActionShowGraphScore, "graphique-scores", [](QWidget *w) {
            if (auto *chart = qobject_cast<TFormGraphiques *>(w))
                chart->CheckBoxMoyenneGlissante->click();
        });
        const int shownRow = form.GridArmes->Row();
        for (int row = 1; row < form.GridArmes->RowCount(); ++row) {
            if (form.GridArmes->Cells(0, row).startsWith(QStringLiteral("Tikka"))) {
                form.GridArmes->SetRow(row);
                form.GridArmesClick();
                break;
            }
        }
        if (auto *groupes = form.findChild<QAction *>(QStringLiteral("ActionShowGraphGroupes"))) {
            ShotOfModal(groupes, "graphique-groupements", [](QWidget *w) {
                if (auto *chart = qobject_cast<TFormGraphiques *>(w))
                    chart->CheckBoxTendance->click();
            });
        } else {
            std::fprintf(stderr, "mkshots: no command ActionShowGraphGroupes\n");
            ++g_failures;
        }
        form.GridArmes->SetRow(shownRow);
        form.GridArmesClick();
        // The import of a spreadsheet's sessions: its columns, then its preview, one line of which
        // names a weapon the sample lacks and one a session the sample holds.
        if (auto *import = form.findChild<QAction *>(QStringLiteral("ActionImportSessions"))) {
            const QString csv = tmp.filePath(QStringLiteral("Mes séances.csv"));
            QFile file(csv);
            if (file.open(QIODevice::WriteOnly))
                file.write("Jour;Arme;Lieu;Nb tirs;Points;Commentaire\r\n"
                           "12/11/2026;Tikka - T3x TAC A1;Club de tir de la Vallée;30;92,5;Vent tournant\r\n"
                           "19/11/2026;CZ - 457 Varmint;Club de tir de la Vallée;50;98,1;\r\n"
                           "26/11/2026;Ruger - 10/22;Club de tir de la Vallée;100;;Prêtée par un ami\r\n");
            file.close();
            const auto open = [&csv](QWidget *w) {
                auto *d = qobject_cast<TFormImportSessions *>(w);
                if (!d)
                    return;
                d->resize(820, 560);
                d->EditFichier->setText(csv);
                d->ButtonSuivantClick();
            };
            ShotOfModal(import, "import-colonnes", open);
            ShotOfModal(import, "import-apercu", [&open](QWidget *w) {
                open(w);
                if (auto *d = qobject_cast<TFormImportSessions *>(w)) {
                    d->ButtonSuivantClick();
                    d->ButtonSuivantClick();
                }
            });
        } else {
            std::fprintf(stderr, "mkshots: no command ActionImportSessions\n");
            ++g_failures;
        }
        ShotOfModal(form.ActionShowConvertisseur, "convertisseur");
        ShotOfModal(form.ActionShowBalistique, "module-balistique", BallisticShots);

        form.ActionShowCalc->trigger();
        if (QWidget *calc = form.findChild<QWidget *>(QStringLiteral("FormCalc"))) {
            Save(calc, "calculatrice");
            calc->close();
        } else {
            std::fprintf(stderr, "mkshots: the calculator showed no window\n");
            ++g_failures;
        }
        {
            TFormCalculScore score(&form);
            score.show();
            Save(&score, "calcul-score");
        }

        ShowUserFolders(form.Settings());
        const QString shownLogbook = form.Settings().Datas + QStringLiteral("Exemple-Tavelrix.db");
        ShotOfModal(form.ActionShowOptions, "options", [&shownLogbook](QWidget *w) {
            if (auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EditDataBaseName")))
                edit->setText(shownLogbook);
        });
        TFormAPropos about(
            {shownLogbook, QStringLiteral("/home/utilisateur/.config/tavelrix/Tavelrix.cfg"), form.Settings().Datas},
            &form);
        about.show();
        Save(&about, "a-propos");
        about.close();

        // The welcome panel and the upgrader are seen with no logbook open.
        form.ActionCloseDatabase->trigger();
        Save(&form, "accueil");
        ShotOfModal(form.ActionShowDbUpdater, "mise-a-niveau");
    }
    SetPrompts(nullptr);
    return g_failures == 0 ? 0 : 1;
}
