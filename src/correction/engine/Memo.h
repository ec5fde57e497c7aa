// One stage's last output, kept with the inputs it was made from.
#pragma once

#include <optional>
#include <utility>

namespace aeq {

// Holds the value made from the last key: asked again with an equal key it hands that value back,
// else it makes and keeps a new one. The key is the stage's input compared whole (a struct with a
// defaulted operator==), so an input added to it takes part at once. The value is handed out
// read-only: what a stage made is never changed in place, and something made from it is a stage
// of its own. Made() counts the values made, so a later stage can name this one's output in its
// own key.
template <class Key, class Value> class Memo
{
  public:
    // make(const Key&) -> Value, called only when key differs from the last one.
    template <class Make> const Value& Get(Key key, Make&& make)
    {
        if (!value_ || !(key_ == key)) {
            value_.reset();
            key_ = std::move(key);
            value_.emplace(make(key_));
            ++made_;
        }
        return *value_;
    }
    // The same, for a stage whose new key may give the value held already (Value compared whole):
    // that value is kept and Made() stays as it was, so a later stage naming this one's output by
    // its count keeps what it holds. Made() then counts the distinct values made.
    template <class Make> const Value& GetDistinct(Key key, Make&& make)
    {
        if (value_ && key_ == key)
            return *value_;
        Value made = make(key);
        if (!value_ || !(*value_ == made)) {
            value_.reset();
            value_.emplace(std::move(made));
            ++made_;
        }
        key_ = std::move(key);
        return *value_;
    }
    // The value held for key, or null.
    const Value* Find(const Key& key) const { return value_ && key_ == key ? &*value_ : nullptr; }
    const Key& LastKey() const { return key_; }
    unsigned long long Made() const { return made_; }

  private:
    Key key_{};
    std::optional<Value> value_;
    unsigned long long made_ = 0;
};

} // namespace aeq
