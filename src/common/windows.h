// Window helpers shared by both programs: twips, design fonts, and the one-instance window registry.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace kuru {

class Toolkit;

// Design positions are in twips; 15 twips make one logical pixel.
int twips(int value);
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Fixes a window's client area to a design size and centres it on the screen.
void fixClientSizeTwips(QWidget* window, int width, int height);
void centreOnScreen(QWidget* window);

inline constexpr const char* kGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ Ｐ明朝";

// The design's font, falling back to the IPA fonts with the same metrics when it is absent.
QFont designFont(const QString& family, double points, bool bold = false);
inline QFont gothic(double points, bool bold = false) { return designFont(QString::fromUtf8(kGothic), points, bold); }
inline QFont mincho(double points, bool bold = false) { return designFont(QString::fromUtf8(kMincho), points, bold); }

// Fore colour of a label, through its palette.
void setForeColour(QWidget* widget, const QColor& colour);
void setBackColour(QWidget* widget, const QColor& colour);

class Program;

// A window of either program: its widget and its load and unload handlers. The widget is created
// at each opening and destroyed at its close; data that outlives a closing lives elsewhere.
class Form {
public:
    virtual ~Form() = default;
    virtual QWidget* widget() = 0;
    virtual void load() {}
    virtual void unload() {}

    // Set by the window's slot: closes the window the registry's way (unload, then destroy).
    std::function<void()> requestClose;
};

class FormSlotBase {
public:
    virtual ~FormSlotBase() = default;
    virtual bool loaded() const = 0;
};

// Runs every event handler of one program, so that "end at once" stops the whole chain of calls
// and the program ends by itself when, after an event, no window is loaded any more.
class Program {
public:
    explicit Program(Toolkit& toolkit);
    Toolkit& toolkit() { return m_toolkit; }

    void handle(const std::function<void()>& handler);
    bool anyLoaded() const;
    bool ended() const { return m_endedNaturally || m_endedAtOnce; }
    bool endedNaturally() const { return m_endedNaturally; }
    bool endedAtOnce() const { return m_endedAtOnce; }

    // What the natural end does; the real program quits its event loop here.
    std::function<void()> onNaturalEnd;

    void addSlot(FormSlotBase* slot) { m_slots.push_back(slot); }

private:
    Toolkit& m_toolkit;
    std::vector<FormSlotBase*> m_slots;
    int m_depth = 0;
    bool m_endedNaturally = false;
    bool m_endedAtOnce = false;
};

// At most one instance of a window: load hidden, show or raise, close through the unload.
template <class W>
class FormSlot : public FormSlotBase {
public:
    using Factory = std::function<std::unique_ptr<W>()>;
    FormSlot(Program& program, Factory factory) : m_factory(std::move(factory)) { program.addSlot(this); }

    bool loaded() const override { return m_form != nullptr; }
    W* get() const { return m_form; }

    W& load()
    {
        if (!m_form) {
            std::unique_ptr<W> made = m_factory();
            m_form = made.release();
            m_form->requestClose = [this] { close(); };
            m_form->load();
        }
        return *m_form;
    }

    W& show()
    {
        W& form = load();
        raiseWindow(form.widget());
        return form;
    }

    // The unload runs first; the widget goes once the current handler is done with it.
    void close()
    {
        if (!m_form || m_closing)
            return;
        m_closing = true;
        struct Reset { bool& flag; ~Reset() { flag = false; } } reset{m_closing};
        m_form->unload();
        W* form = m_form;
        m_form = nullptr;
        disposeForm(form->widget());
        m_dead.reset(form);
    }

private:
    static void raiseWindow(QWidget* widget);
    static void disposeForm(QWidget* widget);

    Factory m_factory;
    W* m_form = nullptr;
    std::unique_ptr<W> m_dead;   // the last closed form, kept until the next close or the end
    bool m_closing = false;
};

void showAndRaise(QWidget* widget);
void hideForDisposal(QWidget* widget);

template <class W>
void FormSlot<W>::raiseWindow(QWidget* widget) { showAndRaise(widget); }
template <class W>
void FormSlot<W>::disposeForm(QWidget* widget) { hideForDisposal(widget); }

}  // namespace kuru
