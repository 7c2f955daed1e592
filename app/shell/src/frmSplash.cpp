/*
 * Builds a frameless splash window with the program's icon, title, version and a one-line
 * description, centred on the primary screen. The constructor does all the work in a fixed order:
 * colours, labels, texts, layout, then size and position, which depend on everything before them.
 * It does not show the window itself.
 */
#include "shell/frmSplash.h"

#include "shell/LoadResStrings.h"

#include "shell/core/ProgramVersion.h"
#include "utilities/SettingsStore.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace shell {

frmSplash::frmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), lblTitle_(new QLabel), lblVersion_(new QLabel)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QString::fromLatin1(ApplicationTitle));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x1f, 0x3b, 0x5c));
    colours.setColor(QPalette::WindowText, QColor(0xdc, 0xe8, 0xf4));
    // The labels inherit this palette once the layout makes them children of the window, which
    // gives them the light text colour.
    setPalette(colours);

    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgLogo"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/PROGRAM.svg")).pixmap(96, 96));
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    auto* about = new QLabel(QStringLiteral("Mathematical models evolved from your data"));
    about->setObjectName(QStringLiteral("lblAbout"));

    // The title and version are set after this call, so they stand whatever it does to the
    // window's texts.
    LoadResStrings(*this);
    lblTitle_->setText(QString::fromLatin1(ApplicationTitle));
    QFont title = lblTitle_->font();
    // A 9 point font becomes 22 points (9 * 2 + 4).
    title.setPointSize(title.pointSize() * 2 + 4);
    title.setBold(true);
    lblTitle_->setFont(title);
    lblVersion_->setText(QStringLiteral("Ver. ") + VersionText());

    auto* texts = new QVBoxLayout;
    texts->addStretch();
    texts->addWidget(lblTitle_);
    texts->addWidget(lblVersion_);
    texts->addSpacing(12);
    texts->addWidget(about);
    texts->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 32, 24);
    layout->setSpacing(24);
    layout->addWidget(picture);
    layout->addLayout(texts);
    // Each dimension is at least the given minimum: a size hint of 380 x 200 gives 420 x 200.
    resize(sizeHint().expandedTo(QSize(420, 180)));
    // Without a screen the window stays where it is. On a free area of 1920 x 1040 at the origin,
    // a 420 x 180 window goes to (959 - 209, 519 - 89) = (750, 430).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

frmSplash::~frmSplash() = default;

QString frmSplash::TitleCaption() const
{
    return lblTitle_->text();
}

}  // namespace shell
