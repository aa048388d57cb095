#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

#include "tools/photoresize.h"
#include "tools/pictureload.h"

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// The picture control of the photo viewer: fitted (centred, reduced proportionally only when it
// does not fit) or drawn at its own size from the top-left corner.
class TImageShow : public QWidget
{
    Q_OBJECT
public:
    explicit TImageShow(QWidget *parent = nullptr);

    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture);
    // A text shown in the middle while there is no picture ("Chargement de la photo…").
    const QString &Message() const { return m_message; }
    void SetMessage(const QString &message);
    bool Fitted() const { return m_fitted; }
    void SetFitted(bool fitted);
    // Where the picture is drawn, in the control's coordinates (empty without a picture).
    QRect PictureRect() const;

signals:
    void MouseDown(QMouseEvent *event);
    void MouseMove(QMouseEvent *event);
    void MouseUp(QMouseEvent *event);
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QString m_message;
    bool m_fitted = true;
};

// Modal photo viewer. The caller sets the caption, LabelTitle, LabeSubTitle, PanelFileInfo and
// CheminPhoto, starts loading the picture, shows the window and frees it.
class TFormPhoto : public QDialog
{
    Q_OBJECT
public:
    // Size of the picture control in fitted mode: the scroll box's client area.
    static constexpr int kFitWidth = 796;
    static constexpr int kFitHeight = 594;

    explicit TFormPhoto(QWidget *parent = nullptr);
    ~TFormPhoto() override;

    // Full path of the shown picture, used by the resizing.
    QString CheminPhoto;

    // Loads the picture into ImageShow on the calling thread, turned as its orientation says; the
    // viewer stays empty when it cannot be read. A picture read scaled down adds " (réduite pour
    // l'affichage)" to PanelFileInfo, which the caller has set before.
    TPictureRead LoadFromFile(const QString &path);
    // The same on a worker thread: the viewer says "Chargement de la photo…" and stays alive until
    // the picture is shown and PictureLoaded is emitted. Closing the viewer abandons the read
    // without waiting for it. `makeFile` is for tests.
    void LoadInBackground(const QString &path, TPictureFileMaker makeFile = {});
    bool Loading() const { return m_load != nullptr; }

    void FormShow();
    void CheckBoxFullSizeClick();
    void ImageShowDblClick();
    void ImageShowMouseDown(QMouseEvent *event);
    void ImageShowMouseMove(QMouseEvent *event);
    void ImageShowMouseUp(QMouseEvent *event);
    void ButtonRedimClick();
    // Fitted or real size, as the check box says.
    void ApplyDisplayMode();

    QFrame *PanelTitle = nullptr;
    QLabel *LabelTitle = nullptr;
    QLabel *LabeSubTitle = nullptr;
    QScrollArea *ScrollBoxImage = nullptr;
    TImageShow *ImageShow = nullptr;
    QLabel *PanelFileInfo = nullptr;
    QCheckBox *CheckBoxFullSize = nullptr;
    QPushButton *ButtonRedim = nullptr;
    QPushButton *ButtonClose = nullptr;
    QPushButton *ButtonPrecedente = nullptr;
    QPushButton *ButtonSuivante = nullptr;
    QLabel *LabelPosition = nullptr;

    // A series of pictures to step through (a session's target pictures). Each one's Path is empty
    // when its stored name is missing or leads outside the photo folder: it shows as missing.
    struct TSeriesPicture {
        QString Path;
        QString Name;
        QString Caption;
    };
    // Shows picture `index` of the series; previous and next stop at the ends (the buttons
    // disabled there, the Left and Right keys doing nothing).
    void SetSeries(const std::vector<TSeriesPicture> &series, int index = 0);
    int SeriesIndex() const { return m_index; }
    int SeriesCount() const { return static_cast<int>(m_series.size()); }
    void ButtonPrecedenteClick();
    void ButtonSuivanteClick();
    static QString MissingText() { return QStringLiteral("La photo n'existe pas ou a été déplacée !"); }

    static QString LoadingText() { return QStringLiteral("Chargement de la photo…"); }
    void done(int result) override;

signals:
    // A background load has ended and its result is shown (an empty viewer when unreadable).
    void PictureLoaded(const TPictureRead &read);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPictureRead(const TPictureRead &read);
    void StopLoading();

    void ShowSeriesPicture();

    std::vector<TSeriesPicture> m_series;
    int m_index = 0;
    std::unique_ptr<TBackgroundPicture> m_load;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_startH = 0;
    int m_startV = 0;
};

// The message shown when a photo cannot be loaded, followed by the reader's explanation.
QString PhotoLoadErrorText(const QString &detail);
// What a failed read says: the too-large message, or the damaged-file one with the detail.
QString PhotoLoadErrorText(const TPictureRead &read);

// What a photo command gives to ShowRecordPhoto.
struct TRecordPhoto {
    QString Folder;         // the photo folder of the record's kind
    QString StoredName;     // the photo name the record stores
    QString NoPhotoMessage; // e.g. "Aucune photo associée à cette arme !"
    QString Title;          // e.g. "Photo associée à l'arme"
    QString SubTitle;       // the record's display name
    // The information band shows "Photo : " and the full path (weapon photos) or the file name.
    bool FileLineWithPath = false;
    // The main window reports an unreadable picture in an error box, the catalogues in a warning.
    bool LoadFailureIsError = false;
    // The session's pictures after StoredName, with their captions (StoredName's caption first):
    // the viewer steps through them all.
    std::vector<std::pair<QString, QString>> Others;
    QString FirstCaption;
};

enum class TRecordPhotoResult { NoPhoto, Missing, Shown, ShownEmpty };

// The whole photo command: no name -> NoPhotoMessage; a name that is not a bare file name in the
// folder, or a missing file -> "La photo n'existe pas ou a été déplacée !"; otherwise the viewer
// is shown modally at once and the picture read behind it. A picture that cannot be read leaves
// it empty after the load-failure message; ShownEmpty also when it was closed before the end.
TRecordPhotoResult ShowRecordPhoto(const TRecordPhoto &photo, QWidget *parent = nullptr);
