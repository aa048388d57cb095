#pragma once

#include "tools/calcprocessor.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <map>

class QLabel;
class QTextEdit;
class QPushButton;

// The paper-tape calculator: a non-modal window that stays on top and frees itself when closed.
// It hands nothing back; its owner only needs to know whether one is open (Opened / Closed).
// A modal dialog opened while it is shown would freeze it: it then moves to that dialog, where it
// was on the screen, and back to its owner when the dialog goes.
class TFormCalc : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCalc(QWidget *parent = nullptr);

    void FormCreate();
    void Tous_Speed_Click(QPushButton *button);
    // `key` is a Windows-style key code (numeric pad 96..111, 8, 13, 27, 48..57, 187, 188, 67, 192).
    void FormKeyDown(int key);
    void FormKeyUp();
    void ButtonCloseClick();
    void Image1DblClick();

    // Key code of a Qt key event, or 0 for a key the calculator does not use.
    static int KeyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers);

    const TCalcProcessor &Processor() const { return m_processor; }
    // Ctrl+C: the last result on the tape goes to the clipboard (nothing when there is none).
    void CopyLastResult();

    QTextEdit *Memo = nullptr;
    QPushButton *SpeedB[10] = {};
    QPushButton *SpeedBPlus = nullptr;
    QPushButton *SpeedBMoins = nullptr;
    QPushButton *SpeedBMulti = nullptr;
    QPushButton *SpeedBDiv = nullptr;
    QPushButton *SpeedBBack = nullptr;
    QPushButton *SpeedBEnter = nullptr;
    QPushButton *SpeedBVirg = nullptr;
    QPushButton *SpeedBAc = nullptr;
    QPushButton *SpeedBPercent = nullptr;
    QPushButton *ButtonClose = nullptr;
    QLabel *Image1 = nullptr;

signals:
    // FormShow: the owner sets its CalculatorOpen flag.
    void Opened();
    // FormClose: the owner clears the flag; the window deletes itself right after.
    void Closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SendKey(int code);
    void ShowTape();
    QPushButton *ButtonOfCode(int code) const;
    // Beside the modal window that now blocks it, as one of its windows.
    void FollowModalWindow();
    // Under another owner, same place on the screen.
    void MoveTo(QWidget *owner);

    TCalcProcessor m_processor;
    std::map<QPushButton *, int> m_codes; // each button's key code, from its tag
    QList<QPointer<QWidget>> m_owners;    // the owners it left for modal windows, latest last
};

// Opens a calculator owned by `owner`, centred on the screen, unless `calculatorOpen` says one is
// already shown; the flag then follows the window (set when shown, cleared when it closes or goes
// with its owner). A dialog as owner keeps the calculator usable while that dialog is modal, and
// closes it when it finishes. `flagOwner` holds the flag (the owner when null): once it is gone,
// the flag is never written. Returns the new window or nullptr.
TFormCalc *ShowCalculator(QWidget *owner, bool &calculatorOpen, QObject *flagOwner = nullptr);
