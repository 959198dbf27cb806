#include "qt_texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <QTreeView>

#include <cstring>

namespace kuru {

namespace {

QLocale japanese()
{
    return QLocale(QLocale::Japanese, QLocale::Japan);
}

// The texts of Qt 6 that its Japanese catalogue, made for older contexts, leaves English: the
// file types of the file dialog's list. Asked after the catalogue, so they fill its gaps only.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char* english;
            const char* japanese;
        } texts[] = {
            { "Folder", "フォルダー" },
            { "File Folder", "フォルダー" },
            { "Drive", "ドライブ" },
            { "Shortcut", "ショートカット" },
            { "Alias", "エイリアス" },
            { "Unknown", "不明" },
        };
        for (const auto& text : texts)
            if (std::strcmp(sourceText, text.english) == 0)
                return QString::fromUtf8(text.japanese);
        return QString();
    }
};

// The file list's sizes and dates as Japanese shows them. Qt's file model writes them in the
// system's locale, English under C or en_US, whatever language the rest of the dialog speaks.
class JapaneseFileColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == SizeColumn || index.column() == DateColumn)) {
            const QModelIndex source = mapToSource(index);
            // A folder has no size to show; an entry whose details are not read yet keeps Qt's text.
            if (index.column() == SizeColumn && !files->isDir(source))
                return japanese().formattedDataSize(files->size(source));
            if (index.column() == DateColumn) {
                const QDateTime modified = files->lastModified(source);
                if (modified.isValid())
                    return japanese().toString(modified, QLocale::ShortFormat);
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

bool installJapaneseQtTexts(QCoreApplication& app)
{
    QLocale::setDefault(japanese());
    auto* catalogue = new QTranslator(&app);
    const bool loaded = catalogue->load(
        japanese(), QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // The translator installed last is asked first: the gaps' one goes in before the catalogue.
    QCoreApplication::installTranslator(new MissingQtTexts(&app));
    if (loaded)
        QCoreApplication::installTranslator(catalogue);
    else
        delete catalogue;
    return loaded;
}

void prepareFileDialog(QFileDialog& dialog)
{
    // The proxy and the columns belong to Qt's own dialog; a desktop's native one speaks the
    // desktop's language already.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new JapaneseFileColumns(&dialog));
    dialog.setViewMode(QFileDialog::Detail);
    if (auto* list = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Room for a name of some forty characters beside the size, type and date, and for the
    // folders' side list; never more than the screen.
    const QFontMetrics metrics(dialog.font());
    QSize size(metrics.averageCharWidth() * 120, metrics.height() * 30);
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size.expandedTo(dialog.sizeHint()));
}

} // namespace kuru
