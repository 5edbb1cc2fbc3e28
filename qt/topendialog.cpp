#include "topendialog.hpp"

#include <QCoreApplication>
#include <QFileInfo>

#include "components/default_extension.hpp"
#include "dialog_seam.hpp"
#include "tstrings.hpp"

namespace widgets {

TOpenDialog::TOpenDialog(QWidget* parent) : QWidget(parent) {
    hide();  // a component, not a control: only its dialog is ever seen
}

QStringList TOpenDialog::nameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file; on this platform names need not have a dot.
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

QString TOpenDialog::withDefaultExt(const QString& chosen) const {
    const std::string opened = components::withDefaultExtension(
        chosen.toStdString(), defaultExt_.toStdString(),
        [](const std::string& name) { return QFileInfo::exists(QString::fromStdString(name)); });
    return QString::fromStdString(opened);
}

std::string TOpenDialog::fileName() const { return nativePath(fileName_); }

bool TOpenDialog::execute() {
    OpenFileRequest request;
    request.title = title_;
    request.filters = nameFilters(filter_);
    request.filterIndex = filterIndex_ - 1;
    request.fileName = fileName_;
    request.parent = window();
    const auto answer = DialogSeam::openFile(request);
    if (!answer) return false;
    // The caller goes on to load the file, which keeps the thread busy: what
    // the form draws then must reach the screen. The window system's reports
    // of what the dialog uncovered are handled first, without which Qt's
    // repaint leaves that part as the dialog drew it. Input waits, as it
    // does through the run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Qt's dialog would add the default extension even to a name that exists
    // as typed, so it is given none and the shared rule is applied here.
    fileName_ = withDefaultExt(answer->fileName);
    if (answer->filterIndex >= 0) filterIndex_ = answer->filterIndex + 1;
    return true;
}

}  // namespace widgets
