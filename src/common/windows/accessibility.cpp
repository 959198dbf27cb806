#include "accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QVariant>

namespace kuru {

namespace {

constexpr const char* kRoleProperty = "kuruAccessibleRole";
// The description a control had before it spoke an announcement, kept to give it back.
constexpr const char* kOwnDescriptionProperty = "kuruOwnDescription";

// The window's empty, unseen child through which an announcement is given as a notification.
constexpr const char* kNotifierName = "kuruAnnouncement";
constexpr const char* kNotifierProperty = "kuruNotifier";

Announcer::Recorder& recorder()
{
    static Announcer::Recorder instance;
    return instance;
}

// The control that received the keyboard focus in the event being handled, if any.
QPointer<QWidget>& focusArrival()
{
    static QPointer<QWidget> arrival;
    return arrival;
}

void watchFocus()
{
    static const bool watching = [] {
        if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
            QObject::connect(application, &QApplication::focusChanged, [application](QWidget*, QWidget* now) {
                // Only a focus that moved in the event being handled counts: the reader presents
                // that control after the handler, with the description it then has.
                focusArrival() = now;
                QTimer::singleShot(0, application, [] { focusArrival() = nullptr; });
            });
        return true;
    }();
    Q_UNUSED(watching);
}

// A reader that meets the window's activation before the focus of its control may present only the
// window and so miss what its control says. Once the window is active the control's focus is told
// again; a reader that did present the control takes it as no change and says nothing more.
class ActivationWatch : public QObject {
public:
    // Found again by its name: without a meta-object of its own, a cast by type would take any child.
    static constexpr const char* kName = "kurumina-activation-watch";
    explicit ActivationWatch(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QLatin1String(kName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [window] {
                if (!window || !window->isActiveWindow() || !QAccessible::isActive())
                    return;
                QWidget* focused = Announcer::speaker(window);
                if (focused == window || !focused->hasFocus())
                    return;
                QAccessibleEvent focus(focused, QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            });
        }
        return false;
    }
};

void watchActivation(QWidget* window)
{
    if (window->findChild<QObject*>(QLatin1String(ActivationWatch::kName), Qt::FindDirectChildrenOnly))
        return;
    window->installEventFilter(new ActivationWatch(window));
}

QWidget* notifier(QWidget* window)
{
    if (auto* found = window->findChild<QWidget*>(QLatin1String(kNotifierName), Qt::FindDirectChildrenOnly))
        return found;
    auto* widget = new QWidget(window);
    widget->setObjectName(QLatin1String(kNotifierName));
    widget->setProperty(kNotifierProperty, true);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->setGeometry(0, 0, 0, 0);
    widget->hide();
    return widget;
}

// A label named by its role: the name says what the line is, the description what it shows now.
class RoleLabelAccessible : public QAccessibleWidget {
public:
    explicit RoleLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    // A label that only shows a picture (a lamp, a face) is a graphic for the reader.
    QAccessible::Role role() const override
    {
        const auto* label = static_cast<const QLabel*>(widget());
        return label->text().isEmpty() && !label->pixmap().isNull() ? QAccessible::Graphic : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Description) {
            const QString shown = static_cast<const QLabel*>(widget())->text();
            if (!shown.isEmpty())
                return shown;
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* roleLabelFactory(const QString&, QObject* object)
{
    auto* label = qobject_cast<QLabel*>(object);
    if (label && label->property(kRoleProperty).toBool())
        return new RoleLabelAccessible(label);
    // Shown, a notification is read out at once by a screen reader, wherever the focus is.
    if (object->isWidgetType() && object->property(kNotifierProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

void installRoleLabelFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(roleLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// True inside a composite control, whose parts the control itself presents.
bool isInnerPart(const QWidget* widget)
{
    // Qt's own helpers, such as the overflow buttons of a toolbar or a menu bar.
    if (widget->objectName().startsWith(u"qt_"))
        return true;
    for (const QWidget* parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)
            || qobject_cast<const QComboBox*>(parent) || qobject_cast<const QTabBar*>(parent))
            return true;
    }
    return false;
}

QString derivedName(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString caption = withoutAccessKey(button->text()).trimmed();
        return caption.isEmpty() ? button->toolTip() : caption;
    }
    if (auto* frame = qobject_cast<QGroupBox*>(widget))
        return withoutAccessKey(frame->title());
    // A label without a role is read by its current text, which Qt offers as long as no fixed
    // name hides it.
    if (qobject_cast<QLabel*>(widget))
        return {};
    return widget->toolTip();
}

} // namespace

// The Japanese captions carry their access key as "(&A)", which a reader need not speak; a mark
// inside a word ("&YES!!") is simply dropped.
QString withoutAccessKey(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == u'(' && i + 3 < caption.size() && caption.at(i + 1) == u'&' && caption.at(i + 2) != u'&'
            && caption.at(i + 3) == u')') {
            i += 3;
            continue;
        }
        if (c == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += c;
    }
    return plain;
}

bool isAccessibleControl(const QWidget* widget)
{
    if (widget->isWindow() || isInnerPart(widget))
        return false;
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QProgressBar*>(widget) || qobject_cast<const QGroupBox*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QComboBox*>(widget);
}

void nameControls(QWidget* window, std::initializer_list<AccessibleRole> roles)
{
    installRoleLabelFactory();
    for (const AccessibleRole& role : roles) {
        auto* control = window->findChild<QWidget*>(QString::fromUtf8(role.first));
        if (!control)
            continue;
        // Marked before it is named: naming may already make Qt create and keep its interface.
        if (qobject_cast<QLabel*>(control))
            control->setProperty(kRoleProperty, true);
        control->setAccessibleName(QString::fromUtf8(role.second));
    }
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (!widget->accessibleName().isEmpty() || !isAccessibleControl(widget))
            continue;
        const QString name = derivedName(widget);
        if (!name.isEmpty())
            widget->setAccessibleName(name);
    }
}

void Announcer::setRecorder(Recorder recorder)
{
    kuru::recorder() = std::move(recorder);
}

QWidget* Announcer::speaker(QWidget* window)
{
    QWidget* focused = window->focusWidget();
    return focused && focused->window() == window ? focused : window;
}

void Announcer::say(QWidget* window, const QString& text)
{
    watchFocus();
    watchActivation(window);
    QWidget* target = speaker(window);
    QList<QWidget*> speakers = window->findChildren<QWidget*>();
    speakers.prepend(window);
    for (QWidget* earlier : speakers) {
        const QVariant own = earlier->property(kOwnDescriptionProperty);
        if (earlier == target || !own.isValid())
            continue;
        earlier->setAccessibleDescription(own.toString());
        earlier->setProperty(kOwnDescriptionProperty, QVariant());
    }
    if (!target->property(kOwnDescriptionProperty).isValid())
        target->setProperty(kOwnDescriptionProperty, target->accessibleDescription());
    target->setAccessibleDescription(text);

    // A reader takes the description when it presents the control that got the focus (or the window
    // that is yet to come); where the focus stays put, the text is shown to it as a notification:
    // Qt reports a changed description without the text, which the reader then cannot say.
    const bool focusArrived = focusArrival() == target;
    focusArrival() = nullptr;
    if (window->isVisible() && window->isActiveWindow() && !focusArrived) {
        installRoleLabelFactory();
        QWidget* notice = notifier(window);
        notice->hide();
        notice->setAccessibleName(text);
        notice->show();
    }
    if (kuru::recorder())
        kuru::recorder()(window, text);
}

} // namespace kuru
