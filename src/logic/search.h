// The click handlers of the pairs and differences modes, and the bad-click error meter.
#pragma once

#include <boost/weak_ptr.hpp>

#include "base/io_stream.h"
#include "base/math.h"

namespace ravel::gloam::logic {

class Game;
class MaterialObj;
class ObjDrawingParams;

using Vector2f = ravel::math::Vector2<float>;

class PairsSearch {
public:
    explicit PairsSearch(Game* game = nullptr) : game_(game) {}

    // The click was used.
    bool click(const Vector2f& point);

    const boost::weak_ptr<MaterialObj>& selected() const { return selected_; }
    void set_selected(const boost::weak_ptr<MaterialObj>& obj) { selected_ = obj; }

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);

private:
    Game* game_;
    boost::weak_ptr<MaterialObj> selected_;
};

class DifferencesSearch {
public:
    explicit DifferencesSearch(Game* game = nullptr) : game_(game) {}

    // The click was used (a click outside every picture always is).
    bool click(const Vector2f& point);

private:
    Game* game_;
};

class ErrorMeter {
public:
    float value = 0.0f;

    void reset() { value = 0.0f; }
    // Adds "bad_clicks/@click_error"; true when the value reaches "bad_clicks/@error_for_foul".
    bool add_bad_click();
    // Lowers the value by "bad_clicks/@error_fall_speed" per second, not below 0.
    void decay(float dt);

    void write(ravel::io::OStream& out) const;
    void read(ravel::io::IStream& in);
};

// The first material object of the game's list in the window whose plane and position equal
// those of the parameters exactly; null when none.
MaterialObj* twin_at(const Game& game, int window, const ObjDrawingParams& params);

} // namespace ravel::gloam::logic
