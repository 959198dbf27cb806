#include "jump_app.h"

#include "game_data.h"
#include "game_form.h"
#include "score_form.h"
#include "set_select_form.h"
#include "splash_form.h"

namespace kuru::jump {

namespace {

template <class W> typename FormSlot<W>::Factory factoryOf(JumpRun& run)
{
    return [&run] { return std::make_unique<W>(run); };
}

} // namespace

JumpRun::JumpRun(Toolkit& tk)
    : toolkit(tk)
    , program(tk)
    , gameData(std::make_unique<GameData>())
{
}

JumpRun::~JumpRun() = default;

JumpApp::JumpApp(Toolkit& tk)
    : JumpRun(tk)
    , splash(program, factoryOf<form3>(*this))
    , selection(program, factoryOf<form2>(*this))
    , game(program, factoryOf<Form1>(*this))
    , highScores(program, factoryOf<Form4>(*this))
{
}

JumpApp::~JumpApp() = default;

void JumpApp::start()
{
    program.handle([this] { splash.show(); });
}

void JumpApp::loadSelection()
{
    selection.load();
}

void JumpApp::showSelection()
{
    selection.show();
}

bool JumpApp::openGame()
{
    game.load();
    if (game.get() && game.get()->loadRefused()) {
        game.close();
        return false;
    }
    if (game.loaded())
        game.show();
    return true;
}

void JumpApp::showHighScores()
{
    highScores.show();
}

} // namespace kuru::jump
