#pragma once

// Shared by the ballistics tests: a logbook with weapons, sights and ammunition opened through the
// data module, and a ballistics window on it.

#include "ballistics/formbalistique.h"
#include "data/datamodule.h"
#include "scriptedprompts.h"
#include "testlogbook.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace BallisticsTesting {

// Keys of the fixture's records.
enum : int {
    ArmeTikka = 1,    // .308 Winchester, 1 in 11, right twist
    ArmeAnschutz = 2, // .22 LR, 1 in 16, left twist
    ArmeDiana = 3,    // 4.5 mm Diabolo, no twist stored
    OptiqueMrad = 1,  // 4.5 cm, MRAD, 0.1
    OptiqueMoa = 2,   // 3.8 cm, MOA, 1/4
    OptiqueVide = 3,  // no height, a click text that is not in the list
    MunSierra = 1,    // .308 Winchester, 175 gr, 31.2 mm, 790 m/s, G7 0.243
    MunLapua = 2,     // .308 Winchester, 155 gr, G1 0.508, no length
    MunEley = 3,      // .22 LR
    MunJsb = 4,       // 4.5 mm Diabolo
    MunInconnue = 5,  // a calibre the table does not know
};

inline const char *LogbookSql()
{
    return "INSERT INTO T_ARMES (F_idx, F_marque, F_modele, F_calibre, F_pasrayures, F_sensrayures) VALUES "
           "(1, 'Tikka', 'T3x TAC A1', '.308 Winchester', 11, 1),"
           "(2, 'Anschutz', '1903', '.22 LR', 16, 0),"
           "(3, 'Diana', '350 Magnum', '4.5 mm Diabolo', 0, 1);"
           "INSERT INTO T_OPTIQUES (F_idx, F_marque, F_modele, F_hauteur, F_typereglage, F_valeurreglage100) VALUES "
           "(1, 'Schmidt', 'PMII 5-25x56', 4.5, 'MRAD', '0.1'),"
           "(2, 'Leupold', 'VX-3', 3.8, 'MOA', '1/4'),"
           "(3, 'Aucune', 'Dioptre', 0, '', '1/3');"
           "INSERT INTO T_MUNITIONS (F_idx, F_fabriquant, F_reference, F_calibre, F_poidsballe, F_velocite, "
           "F_balistique, F_fcttrainee, F_longueurballe) VALUES "
           "(1, 'Sierra', 'MatchKing 175', '.308 Winchester', 175, 790, 0.243, 'G7', 31.2),"
           "(2, 'Lapua', 'Scenar 155', '.308 Winchester', 155, 900, 0.508, 'G1', 0),"
           "(3, 'Eley', 'Tenex', '.22 LR', 40, 330, 0.13, 'G1', 12),"
           "(4, 'JSB', 'Exact', '4.5 mm Diabolo', 8.44, 175, 0.021, 'G1', 5.9),"
           "(5, 'Maison', 'Sauvage', '7 mm Inconnu', 160, 800, 0.6, 'G7', 33);";
}

// The logbook and the data module for a whole test program.
struct TLogbook {
    QTemporaryDir dir;
    std::unique_ptr<TDataModule1> dm;

    void Open()
    {
        TestLogbook::PinFrenchLocale();
        QVERIFY(dir.isValid());
        const QString db = TestLogbook::CopyTemplate(dir.path());
        TestLogbook::Exec(db, QString::fromUtf8(LogbookSql()));
        TScriptedPrompts quiet;
        dm = std::make_unique<TDataModule1>();
        QVERIFY(dm->OpenDatabaseFile(db));
        DataModule1 = dm.get();
    }
    void Close()
    {
        DataModule1 = nullptr;
        dm.reset();
    }
};

inline QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void Choose(QComboBox *combo, int key)
{
    combo->setCurrentIndex(combo->findData(key));
}

// A window with the .308 weapon, the MRAD sight and the 175 grain load chosen.
inline std::unique_ptr<TFormBalistique> Window308(const QString &reports = QString())
{
    auto form = std::make_unique<TFormBalistique>();
    form->SetRapportsBalistiques(reports);
    Choose(form->ComboBoxArmes, ArmeTikka);
    Choose(form->ComboBoxOptics, OptiqueMrad);
    Choose(form->ComboBoxMunitions, MunSierra);
    return form;
}

} // namespace BallisticsTesting
