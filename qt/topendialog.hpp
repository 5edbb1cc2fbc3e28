#pragma once
// The open-file dialog component: holds its settings and the chosen file
// name between uses, and shows the dialog on execute().
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

#include "components/contract.hpp"

namespace widgets {

class TOpenDialog : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(QString defaultExt READ defaultExt WRITE setDefaultExt)
    Q_PROPERTY(QString fileName READ fileNameText WRITE setFileName)
    Q_PROPERTY(int filterIndex READ filterIndex WRITE setFilterIndex)
public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    // Shows the dialog, modal over the program's windows. True when the user
    // chose a file; fileName() is then its full path. On cancel nothing changes.
    bool execute();

    [[nodiscard]] QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }
    // Pairs of name and patterns separated by '|': "Text|*.txt;*.sub|All|*.*".
    [[nodiscard]] QString filter() const { return filter_; }
    void setFilter(const QString& filter) { filter_ = filter; }
    [[nodiscard]] QString defaultExt() const { return defaultExt_; }
    void setDefaultExt(const QString& ext) { defaultExt_ = ext; }
    // The chosen file's path as the file system names it.
    [[nodiscard]] std::string fileName() const;
    [[nodiscard]] QString fileNameText() const { return fileName_; }
    void setFileName(const QString& name) { fileName_ = name; }
    // 1-based, like the filter's entries are counted.
    [[nodiscard]] int filterIndex() const { return filterIndex_; }
    void setFilterIndex(int index) { filterIndex_ = index; }

    // The filter as Qt's name filters: "Text (*.txt *.sub)", "All (*)".
    static QStringList nameFilters(const QString& filter);

    // The name to open for the name the user chose (withDefaultExtension): a
    // name without a dot that names no file gets the first default extension
    // under which a file exists.
    [[nodiscard]] QString withDefaultExt(const QString& chosen) const;

private:
    QString title_;
    QString filter_;
    QString defaultExt_;
    QString fileName_;
    int filterIndex_ = 1;
};

// What the form needs of it: components/contract.hpp.
static_assert(components::OpenDialogLike<TOpenDialog>);

}  // namespace widgets
