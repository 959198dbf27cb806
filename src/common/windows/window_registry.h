// The one-instance window registry of both programs: forms, their slots, and the program that runs
// every event handler.
#pragma once

#include <QObject>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QCloseEvent;

namespace kuru {

class Toolkit;

class Program;

// A window of either program: its widget and its load and unload handlers. The widget is created
// at each opening and destroyed at its close; data that outlives a closing lives elsewhere.
class Form {
public:
    virtual ~Form() = default;
    virtual QWidget* widget() = 0;
    virtual void load() { }
    virtual void unload() { }

    // Set by the window's slot: closes the window the registry's way (unload, then destroy).
    std::function<void()> requestClose;
};

class FormSlotBase {
public:
    virtual ~FormSlotBase() = default;
    virtual bool loaded() const = 0;
    virtual void close() = 0;
};

// Runs every event handler of one program, so that "end at once" stops the whole chain of calls
// and the program ends by itself when, after an event, no window is loaded any more.
class Program {
public:
    explicit Program(Toolkit& toolkit);
    Toolkit& toolkit() { return m_toolkit; }

    void handle(const std::function<void()>& handler);

    // Connects a signal to a handler that runs through handle(). The handler takes the signal's
    // arguments or none.
    template <class Sender, class Signal, class Handler>
    QMetaObject::Connection connect(Sender* sender, Signal signal, const QObject* context, Handler handler)
    {
        return QObject::connect(sender, signal, context,
            [this, handler](const auto&... args) { handle([&] { callWithOrWithout(handler, args...); }); });
    }

    // A close box closes the window the registry's way, through its unload, never by Qt's own close.
    void closeBox(Form& form, QCloseEvent* event);
    bool anyLoaded() const;
    bool ended() const { return m_endedNaturally || m_endedAtOnce; }
    bool endedNaturally() const { return m_endedNaturally; }
    bool endedAtOnce() const { return m_endedAtOnce; }

    // What the natural end does; the real program quits its event loop here.
    std::function<void()> onNaturalEnd;

    void addSlot(FormSlotBase* slot) { m_slots.push_back(slot); }

    // Runs a nested event loop until done() holds. Handlers run inside it as usual; an end at once
    // among them leaves the loop and continues as ProgramEnded from here, never through Qt.
    void runModalLoop(const std::function<bool()>& done);
    // Lets the pending events run once inside a handler, with the same care for an end at once.
    void letPendingEventsRun();
    // Wakes every modal loop so it looks at its condition again; slots call it after a close.
    void wakeModalLoops();
    // Closes every loaded window through its unload, as its close box would, so the program ends
    // naturally; while a handler runs this waits until it is done, so no window goes under it.
    void closeAll();

private:
    // The choice is a function template of its own: clang compiles both branches of one made
    // inside the lambdas of connect().
    template <class Handler, class... Args> static void callWithOrWithout(const Handler& handler, const Args&... args)
    {
        if constexpr (std::is_invocable_v<const Handler&, const Args&...>)
            handler(args...);
        else
            handler();
    }

    struct ModalLoop;

    Toolkit& m_toolkit;
    std::vector<FormSlotBase*> m_slots;
    std::vector<ModalLoop*> m_modalLoops;
    int m_depth = 0;
    int m_nestedBase = 0; // handler depth at which the innermost nested loop runs
    bool m_endedNaturally = false;
    bool m_endedAtOnce = false;
    bool m_closeAllDue = false;
};

void showAndRaise(QWidget* widget);
// Runs `finish` once, just before the shown window draws its first frame. Fonts and pictures made
// there cost nothing before the window is on screen, as with a bare Qt window, whose fonts are
// likewise loaded only by its first paint.
void beforeFirstFrame(QWidget* window, std::function<void()> finish);
void hideForDisposal(QWidget* widget);
void makeApplicationModal(QWidget* widget);

// At most one instance of a window: load hidden, show or raise, close through the unload.
template <class W> class FormSlot : public FormSlotBase {
public:
    using Factory = std::function<std::unique_ptr<W>()>;
    FormSlot(Program& program, Factory factory)
        : m_program(&program)
        , m_factory(std::move(factory))
    {
        program.addSlot(this);
    }
    // A window still loaded when the program object goes is destroyed without its unload, as at
    // an end at once; otherwise it would outlive the data its handlers refer to. So is a closed one
    // whose deferred deletion has not come yet.
    ~FormSlot() override
    {
        delete m_form;
        for (const Dead& dead : m_dead)
            if (dead.guard)
                delete dead.form;
    }
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    bool loaded() const override { return m_form != nullptr; }
    W* get() const { return m_form; }

    // A load handler that closes its own window leaves it closed; the reference stays valid until
    // the event loop gets control back.
    W& load()
    {
        if (m_form)
            return *m_form;
        W* form = m_factory().release();
        m_form = form;
        m_form->requestClose = [this] { close(); };
        form->load();
        return *form;
    }

    W& show()
    {
        W& form = load();
        if (m_form == &form)
            showAndRaise(form.widget());
        return form;
    }

    // Shows the window modal and returns once it has closed (or the program has ended at once,
    // which then goes on as ProgramEnded).
    void showModal()
    {
        W& form = load();
        if (m_form != &form)
            return;
        makeApplicationModal(form.widget());
        showAndRaise(form.widget());
        m_program->runModalLoop([this] { return !loaded(); });
    }

    // The unload runs first; the widget goes once no handler of it is running any more: its deletion
    // waits for the event loop, so the handler that closed it may still touch it.
    void close() override
    {
        if (!m_form || m_closing)
            return;
        m_closing = true;
        const auto reset = qScopeGuard([this] { m_closing = false; });
        m_form->unload();
        W* form = m_form;
        m_form = nullptr;
        hideForDisposal(form->widget());
        std::erase_if(m_dead, [](const Dead& dead) { return dead.guard.isNull(); });
        m_dead.push_back({ form, form->widget() });
        form->widget()->deleteLater();
        m_program->wakeModalLoops();
    }

private:
    Program* m_program;
    Factory m_factory;
    W* m_form = nullptr;
    // Closed forms waiting for their deferred deletion; the guard tells whether it has come.
    struct Dead {
        W* form;
        QPointer<QWidget> guard;
    };
    std::vector<Dead> m_dead;
    bool m_closing = false;
};

} // namespace kuru
