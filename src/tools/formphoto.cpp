/*
 * A modal photo viewer and the command that opens it. TImageShow draws one picture, either fitted
 * or at its own size, and passes its mouse events on as signals. TFormPhoto puts that control in a
 * fixed-size scroll box. It switches between fitted mode (control the size of the client area, no
 * scroll bars) and real size (control as big as the picture, scroll bars chosen by hand, view
 * centred, draggable). Pictures are read on a worker thread held in m_load; StopLoading, done and
 * the destructor reset it, so a result never reaches a closed viewer. ShowRecordPhoto checks the
 * name and file, fills the labels, listens to PictureLoaded to report failures and decide its
 * result, and runs the viewer.
 */
#include "tools/formphoto.h"

#include "core/photopath.h"
#include "core/prompts.h"
#include "tools/formresizepicture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

// The window's fixed size adds this twice in each direction as well.
constexpr int kFrame = 2; // scroll box frame: client area = control size in fitted mode

} // namespace

// ---- TImageShow ----

TImageShow::TImageShow(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageShow"));
}

// The setters only repaint; the control's size is left to ApplyDisplayMode.
void TImageShow::SetPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void TImageShow::SetMessage(const QString &message)
{
    m_message = message;
    update();
}

void TImageShow::SetFitted(bool fitted)
{
    m_fitted = fitted;
    update();
}

// Example in fitted mode with a 796x594 control and a 4000x3000 picture: scale = min(0.199, 0.198)
// = 0.198, giving 792x594 drawn at (2, 0). Not fitted, the control has been resized to the
// picture, so the rectangle fills it.
QRect TImageShow::PictureRect() const
{
    if (m_picture.isNull())
        return {};
    const int pw = m_picture.width();
    const int ph = m_picture.height();
    if (!m_fitted)
        return QRect(0, 0, pw, ph);
    int w = pw;
    int h = ph;
    // Reduced only when it does not fit; a smaller picture keeps its own size.
    if (pw > width() || ph > height()) {
        const double scale = std::min(double(width()) / pw, double(height()) / ph);
        // The floor of 1 keeps a very thin picture visible: 10000x1 would otherwise round to a
        // height of 0.
        w = std::max(1, int(std::lround(pw * scale)));
        h = std::max(1, int(std::lround(ph * scale)));
    }
    // A smaller picture is centred at its own size: 400x300 in 796x594 is drawn at (198, 147).
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

void TImageShow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The message is painted only when there is no picture, so callers clear the picture to make a
    // message appear.
    if (m_picture.isNull()) {
        if (!m_message.isEmpty())
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(PictureRect(), m_picture);
}

// The receivers run inside the emit, while the event object is still alive; the dialog does the
// dragging.
void TImageShow::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(event);
}

void TImageShow::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMove(event);
}

void TImageShow::mouseReleaseEvent(QMouseEvent *event)
{
    emit MouseUp(event);
}

void TImageShow::mouseDoubleClickEvent(QMouseEvent *)
{
    emit DblClick();
}

// ---- TFormPhoto ----

TFormPhoto::TFormPhoto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPhoto"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelTitle = new QFrame;
    PanelTitle->setObjectName(QStringLiteral("PanelTitle"));
    PanelTitle->setFixedHeight(50);
    PanelTitle->setAutoFillBackground(true);
    QPalette dark = PanelTitle->palette();
    dark.setColor(QPalette::Window, QColor(0x3A, 0x3A, 0x3A));
    dark.setColor(QPalette::WindowText, Qt::white);
    PanelTitle->setPalette(dark);
    QFont bold = font();
    bold.setBold(true);
    PanelTitle->setFont(bold);
    auto *titleLayout = new QVBoxLayout(PanelTitle);
    titleLayout->setContentsMargins(8, 4, 8, 4);
    titleLayout->setSpacing(0);
    LabelTitle = new QLabel;
    LabelTitle->setObjectName(QStringLiteral("LabelTitle"));
    LabelTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont heading = bold;
    heading.setPointSize(heading.pointSize() + 2);
    LabelTitle->setFont(heading);
    LabeSubTitle = new QLabel;
    LabeSubTitle->setObjectName(QStringLiteral("LabeSubTitle"));
    LabeSubTitle->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    titleLayout->addWidget(LabelTitle);
    titleLayout->addStretch(1);
    titleLayout->addWidget(LabeSubTitle);
    layout->addWidget(PanelTitle);

    // The frame is kFrame wide on each side, so a fixed 800x598 box leaves exactly the 796x594
    // client area.
    ScrollBoxImage = new QScrollArea;
    ScrollBoxImage->setObjectName(QStringLiteral("ScrollBoxImage"));
    ScrollBoxImage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ScrollBoxImage->setLineWidth(kFrame);
    ScrollBoxImage->setFixedSize(kFitWidth + 2 * kFrame, kFitHeight + 2 * kFrame);
    // The control keeps the size ApplyDisplayMode gives it instead of being stretched to the
    // viewport; a real-size picture can then exceed the viewport and scroll.
    ScrollBoxImage->setWidgetResizable(false);
    // A control smaller than the client area sits in its middle, in each direction separately.
    ScrollBoxImage->setAlignment(Qt::AlignCenter);
    // Fitted mode needs no bars; ApplyDisplayMode turns them on as real size requires.
    ScrollBoxImage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBoxImage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ImageShow = new TImageShow;
    ImageShow->resize(kFitWidth, kFitHeight);
    ScrollBoxImage->setWidget(ImageShow);
    layout->addWidget(ScrollBoxImage);

    PanelFileInfo = new QLabel;
    PanelFileInfo->setObjectName(QStringLiteral("PanelFileInfo"));
    PanelFileInfo->setFixedHeight(20);
    PanelFileInfo->setContentsMargins(6, 0, 6, 0);
    PanelFileInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(PanelFileInfo);

    auto *bottom = new QWidget;
    bottom->setFixedHeight(32);
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(8, 2, 8, 4);
    CheckBoxFullSize = new QCheckBox(QStringLiteral("Afficher l'image en taille réelle"));
    CheckBoxFullSize->setObjectName(QStringLiteral("CheckBoxFullSize"));
    ButtonRedim = new QPushButton(QStringLiteral("Redimensionner"));
    ButtonRedim->setObjectName(QStringLiteral("ButtonRedim"));
    // Without auto-default, Enter does not press whichever button has the focus.
    ButtonRedim->setAutoDefault(false);
    ButtonClose = new QPushButton(QStringLiteral("&Fermer"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonClose->setAutoDefault(false);
    ButtonPrecedente = new QPushButton(QStringLiteral("◀ &Précédente"));
    ButtonPrecedente->setObjectName(QStringLiteral("ButtonPrecedente"));
    ButtonPrecedente->setAutoDefault(false);
    ButtonPrecedente->setToolTip(QStringLiteral("Photo précédente (flèche gauche)"));
    ButtonSuivante = new QPushButton(QStringLiteral("&Suivante ▶"));
    ButtonSuivante->setObjectName(QStringLiteral("ButtonSuivante"));
    ButtonSuivante->setAutoDefault(false);
    ButtonSuivante->setToolTip(QStringLiteral("Photo suivante (flèche droite)"));
    LabelPosition = new QLabel;
    LabelPosition->setObjectName(QStringLiteral("LabelPosition"));
    LabelPosition->setAlignment(Qt::AlignCenter);
    LabelPosition->setMinimumWidth(50);
    // A single picture has nothing to step through.
    for (QWidget *w : std::initializer_list<QWidget *>{ButtonPrecedente, LabelPosition, ButtonSuivante})
        w->setVisible(false);
    row->addWidget(CheckBoxFullSize);
    row->addStretch(1);
    row->addWidget(ButtonPrecedente);
    row->addWidget(LabelPosition);
    row->addWidget(ButtonSuivante);
    row->addStretch(1);
    row->addWidget(ButtonRedim);
    row->addWidget(ButtonClose);
    layout->addWidget(bottom);

    // Heights of the bands from top to bottom: 50 + 598 + 20 + 32 = 700, by 800 wide.
    setFixedSize(kFitWidth + 2 * kFrame, 50 + kFitHeight + 2 * kFrame + 20 + 32);

    connect(CheckBoxFullSize, &QCheckBox::clicked, this, [this] { GuardHandler([this] { CheckBoxFullSizeClick(); }); });
    connect(ImageShow, &TImageShow::DblClick, this, [this] { GuardHandler([this] { ImageShowDblClick(); }); });
    // The mouse handlers are connected directly; the others go through GuardHandler.
    connect(ImageShow, &TImageShow::MouseDown, this, &TFormPhoto::ImageShowMouseDown);
    connect(ImageShow, &TImageShow::MouseMove, this, &TFormPhoto::ImageShowMouseMove);
    connect(ImageShow, &TImageShow::MouseUp, this, &TFormPhoto::ImageShowMouseUp);
    connect(ButtonRedim, &QPushButton::clicked, this, [this] { GuardHandler([this] { ButtonRedimClick(); }); });
    connect(ButtonPrecedente, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { ButtonPrecedenteClick(); }); });
    connect(ButtonSuivante, &QPushButton::clicked, this, [this] { GuardHandler([this] { ButtonSuivanteClick(); }); });
    // The arrows step whichever control has the focus: no control of the viewer uses them.
    auto *previous = new QShortcut(QKeySequence(Qt::Key_Left), this);
    connect(previous, &QShortcut::activated, this, [this] { GuardHandler([this] { ButtonPrecedenteClick(); }); });
    auto *next = new QShortcut(QKeySequence(Qt::Key_Right), this);
    connect(next, &QShortcut::activated, this, [this] { GuardHandler([this] { ButtonSuivanteClick(); }); });
    // Escape closes too: the close button plays the cancel button.
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

TFormPhoto::~TFormPhoto()
{
    // Before the widgets go: a result on its way is dropped, never delivered to a dead viewer.
    m_load.reset();
}

TPictureRead TFormPhoto::LoadFromFile(const QString &path)
{
    // A background read still running is dropped first, so its late result cannot replace this
    // picture.
    StopLoading();
    TPictureRead read = ReadPicture(path);
    ShowPictureRead(read);
    return read;
}

void TFormPhoto::LoadInBackground(const QString &path, TPictureFileMaker makeFile)
{
    StopLoading();
    // The picture is cleared so the loading message paints, and the busy cursor marks the wait.
    ImageShow->SetPicture({});
    ImageShow->SetMessage(LoadingText());
    ImageShow->setCursor(Qt::BusyCursor);
    m_load = std::make_unique<TBackgroundPicture>(
        path, this,
        [this](const TPictureRead &read) {
            GuardHandler([this, &read] {
                // Resetting m_load here makes Loading() false and clears the message and cursor
                // before PictureLoaded goes out, so listeners see a finished viewer.
                StopLoading();
                ShowPictureRead(read);
                // The check box may have changed meanwhile; the real size needs the picture's.
                ApplyDisplayMode();
                emit PictureLoaded(read);
            });
        },
        std::move(makeFile));
}

void TFormPhoto::StopLoading()
{
    // Without a load nothing is touched, so a message set elsewhere (the missing text) survives.
    if (!m_load)
        return;
    m_load.reset();
    ImageShow->SetMessage({});
    ImageShow->unsetCursor();
}

void TFormPhoto::ShowPictureRead(const TPictureRead &read)
{
    // On a failed read the picture is null and the control stays empty.
    ImageShow->SetPicture(read.Image);
    if (read.Reduced)
        PanelFileInfo->setText(PanelFileInfo->text() + QStringLiteral(" (réduite pour l'affichage)"));
}

void TFormPhoto::done(int result)
{
    // Closing never waits for a picture still being read.
    StopLoading();
    // Accept, reject and the close button all pass through done, so each of them drops the read.
    QDialog::done(result);
}

void TFormPhoto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows from the window system (such as restoring from minimised) do not rerun FormShow.
    if (!event->spontaneous())
        GuardHandler([this] { FormShow(); });
}

void TFormPhoto::FormShow()
{
    ApplyDisplayMode();
}

void TFormPhoto::CheckBoxFullSizeClick()
{
    ApplyDisplayMode();
}

void TFormPhoto::ImageShowDblClick()
{
    CheckBoxFullSize->setChecked(!CheckBoxFullSize->isChecked());
    ApplyDisplayMode();
}

void TFormPhoto::ApplyDisplayMode()
{
    QScrollBar *hbar = ScrollBoxImage->horizontalScrollBar();
    QScrollBar *vbar = ScrollBoxImage->verticalScrollBar();
    if (!CheckBoxFullSize->isChecked()) {
        ScrollBoxImage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ScrollBoxImage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ImageShow->SetFitted(true);
        // Back to the client size with the view at the origin, whatever was scrolled before.
        ImageShow->resize(kFitWidth, kFitHeight);
        hbar->setValue(0);
        vbar->setValue(0);
        return;
    }

    ImageShow->SetFitted(false);
    const QImage &picture = ImageShow->Picture();
    // With no picture yet (loading or missing) the control keeps its current size rather than
    // collapsing.
    const int pw = picture.isNull() ? ImageShow->width() : picture.width();
    const int ph = picture.isNull() ? ImageShow->height() : picture.height();

    // Which scroll bars the picture needs; each one takes room from the other direction.
    const int bar = ScrollBoxImage->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ScrollBoxImage);
    bool needH = pw > kFitWidth;
    bool needV = ph > kFitHeight;
    // A flag only ever turns on, and each depends on the other, so two passes settle them. With a
    // 17-pixel bar and a 790x600 picture, needV starts true, then needH becomes true because 790 >
    // 796 - 17 = 779.
    for (int pass = 0; pass < 2; ++pass) {
        needH = needH || pw > kFitWidth - (needV ? bar : 0);
        needV = needV || ph > kFitHeight - (needH ? bar : 0);
    }
    ScrollBoxImage->setHorizontalScrollBarPolicy(needH ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    ScrollBoxImage->setVerticalScrollBarPolicy(needV ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The client area after the chosen bars take their room.
    const int clientW = kFitWidth - (needV ? bar : 0);
    const int clientH = kFitHeight - (needH ? bar : 0);

    ImageShow->resize(pw, ph);
    // The scroll box sets the same ranges itself once it has seen the new sizes; setting them
    // now lets the middle of the picture show at once.
    hbar->setRange(0, std::max(0, pw - clientW));
    vbar->setRange(0, std::max(0, ph - clientH));
    // Centring: a 1200x900 picture with both 17-pixel bars gives clientW 779, range 421 and value
    // 210; clientH 577 and value 161.
    hbar->setValue(clientW < pw ? (pw - clientW) / 2 : 0);
    vbar->setValue(clientH < ph ? (ph - clientH) / 2 : 0);
}

void TFormPhoto::ImageShowMouseDown(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Screen coordinates, because the control itself moves under the cursor as it scrolls.
    m_dragStart = event->globalPosition().toPoint();
    m_startH = ScrollBoxImage->horizontalScrollBar()->value();
    m_startV = ScrollBoxImage->verticalScrollBar()->value();
    ImageShow->setCursor(Qt::SizeAllCursor);
}

void TFormPhoto::ImageShowMouseMove(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPoint moved = event->globalPosition().toPoint() - m_dragStart;
    // Moving the mouse right lowers the value, so the picture follows the hand.
    ScrollBoxImage->horizontalScrollBar()->setValue(m_startH - moved.x());
    ScrollBoxImage->verticalScrollBar()->setValue(m_startV - moved.y());
}

void TFormPhoto::ImageShowMouseUp(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    // The busy cursor comes back if a read is still running.
    if (m_load)
        ImageShow->setCursor(Qt::BusyCursor);
    else
        ImageShow->unsetCursor();
}

void TFormPhoto::ButtonRedimClick()
{
    // CheminPhoto may be empty or point to a missing file in a series; the warning covers both.
    if (!QFileInfo(CheminPhoto).isFile()) {
        Prompts().Warning(QStringLiteral("Le fichier image n'existe pas !"));
        return;
    }
    TFormResizePicture dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int size = dialog.ChosenSize();
    // The chosen size is passed for both dimensions. The displayed picture is not reread
    // afterwards.
    if (RedimensionnerPhoto(CheminPhoto, size, size))
        Prompts().Information(QStringLiteral("Image redimensionnée avec succès !"));
    else
        Prompts().Warning(QStringLiteral("Le redimensionnement de l'image a échoué !\r\n\r\n- La taille de l'image est "
                                         "plus petite que la sélection\r\nou\r\n- Le format de l'image n'est pas "
                                         "supporté."));
}

void TFormPhoto::SetSeries(const std::vector<TSeriesPicture> &series, int index)
{
    m_series = series;
    // The index is clamped into the series (5 with three pictures gives 2); an empty series leaves
    // 0, and ShowSeriesPicture then changes nothing.
    m_index = m_series.empty() ? 0 : std::clamp(index, 0, static_cast<int>(m_series.size()) - 1);
    const bool several = m_series.size() > 1;
    for (QWidget *w : std::initializer_list<QWidget *>{ButtonPrecedente, LabelPosition, ButtonSuivante})
        w->setVisible(several);
    ShowSeriesPicture();
}

void TFormPhoto::ShowSeriesPicture()
{
    if (m_series.empty())
        return;
    const TSeriesPicture &p = m_series[static_cast<size_t>(m_index)];
    // A 1-based position, e.g. "2 / 5" for index 1.
    LabelPosition->setText(QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_series.size()));
    ButtonPrecedente->setEnabled(m_index > 0);
    ButtonSuivante->setEnabled(m_index + 1 < static_cast<int>(m_series.size()));
    // A blank caption adds nothing; the whole text is replaced, so a previous picture's
    // "(réduite…)" suffix goes with it.
    PanelFileInfo->setText(
        QStringLiteral("Photo : ") + p.Name +
        (p.Caption.simplified().isEmpty() ? QString() : QStringLiteral(" — ") + p.Caption.simplified()));
    // Set even for a missing picture, so resizing then warns instead of acting on the previous
    // file.
    CheminPhoto = p.Path;
    // No read starts here, so PictureLoaded is not emitted for a missing picture and brings no
    // failure message.
    if (p.Path.isEmpty() || !QFileInfo(p.Path).isFile()) {
        StopLoading();
        ImageShow->SetPicture({});
        ImageShow->SetMessage(MissingText());
        ApplyDisplayMode();
        return;
    }
    LoadInBackground(p.Path);
}

void TFormPhoto::ButtonPrecedenteClick()
{
    // Needed because the Left key reaches this even when the button is disabled.
    if (m_index <= 0)
        return;
    --m_index;
    ShowSeriesPicture();
}

void TFormPhoto::ButtonSuivanteClick()
{
    // The same guard for the Right key at the last picture.
    if (m_index + 1 >= static_cast<int>(m_series.size()))
        return;
    ++m_index;
    ShowSeriesPicture();
}

QString PhotoLoadErrorText(const QString &detail)
{
    return QStringLiteral("Impossible de charger l'image sélectionnée.\r\nLe fichier est peut-être endommagé ou son "
                          "format n'est pas compatible.\r\nEssayez de l'ouvrir puis de la réenregistrer avec un "
                          "logiciel de retouche d'images avant de la sélectionner à nouveau.\r\n\r\nDétail : ") +
           detail;
}

QString PhotoLoadErrorText(const TPictureRead &read)
{
    // A too-large read brings its own complete message, shown as it is.
    return read.TooLarge ? read.Error : PhotoLoadErrorText(read.Error);
}

TRecordPhotoResult ShowRecordPhoto(const TRecordPhoto &photo, QWidget *parent)
{
    // Surrounding spaces are ignored, so a blank stored name counts as no photo.
    const QString name = photo.StoredName.trimmed();
    if (name.isEmpty()) {
        Prompts().Information(photo.NoPhotoMessage);
        return TRecordPhotoResult::NoPhoto;
    }
    // A name that would leave the photo folder is treated like a missing file.
    const QString path = PhotoPathInFolder(photo.Folder, name);
    // In a series a missing picture shows as missing in its place; the others are still there.
    if ((path.isEmpty() || !QFileInfo(path).isFile()) && photo.Others.empty()) {
        Prompts().Information(QStringLiteral("La photo n'existe pas ou a été déplacée !"));
        return TRecordPhotoResult::Missing;
    }

    // The viewer lives on the stack: exec blocks, and leaving this function destroys it and drops
    // any read still running.
    TFormPhoto viewer(parent);
    viewer.setWindowTitle(QStringLiteral("Photo"));
    viewer.LabelTitle->setText(photo.Title);
    viewer.LabeSubTitle->setText(photo.SubTitle);
    // Set before the load so a reduced picture can append its note; in a series ShowSeriesPicture
    // overwrites it.
    viewer.PanelFileInfo->setText(QStringLiteral("Photo : ") + (photo.FileLineWithPath ? path : name));
    viewer.CheminPhoto = path;
    if (!photo.Others.empty()) {
        // The first entry uses the path checked above, which may be empty and then shows as
        // missing.
        std::vector<TFormPhoto::TSeriesPicture> series{{path, name, photo.FirstCaption}};
        for (const auto &[stored, caption] : photo.Others)
            series.push_back({PhotoPathInFolder(photo.Folder, stored), stored.trimmed(), caption});
        bool loaded = false;
        QObject::connect(&viewer, &TFormPhoto::PictureLoaded, &viewer, [&loaded, &photo](const TPictureRead &read) {
            // Shown as soon as any picture of the series has loaded; each failed read reports its
            // own message.
            loaded = loaded || !read.Image.isNull();
            if (read.Image.isNull())
                photo.LoadFailureIsError ? Prompts().Error(PhotoLoadErrorText(read))
                                         : Prompts().Warning(PhotoLoadErrorText(read));
        });
        // The first read starts before exec, and its result arrives through exec's event loop.
        viewer.SetSeries(series);
        viewer.exec();
        return loaded ? TRecordPhotoResult::Shown : TRecordPhotoResult::ShownEmpty;
    }
    bool loaded = false;
    QObject::connect(&viewer, &TFormPhoto::PictureLoaded, &viewer, [&loaded, &photo](const TPictureRead &read) {
        // If the viewer closes before the read ends, this never runs and the result stays
        // ShownEmpty.
        loaded = !read.Image.isNull();
        if (loaded)
            return;
        if (photo.LoadFailureIsError)
            Prompts().Error(PhotoLoadErrorText(read));
        else
            Prompts().Warning(PhotoLoadErrorText(read));
    });
    viewer.LoadInBackground(path);
    viewer.exec();
    return loaded ? TRecordPhotoResult::Shown : TRecordPhotoResult::ShownEmpty;
}
