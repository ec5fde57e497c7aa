// The list of views an edit of the wizard's model tells: each registers a function and is told
// what changed, for as long as it keeps the subscription the list gave it.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

template <class Change> class ModelListeners
{
    struct Entry
    {
        int Id = 0;
        // Shared so that a call runs on its own reference: a view that leaves while it is told
        // does not destroy the function it is running in.
        std::shared_ptr<const std::function<void(const Change&)>> Call;
    };
    struct List
    {
        std::vector<Entry> Entries;
        int LastId = 0;
    };

  public:
    using Listener = std::function<void(const Change&)>;

    // Ends the listening when it goes, whichever of the view and the model goes first.
    class Subscription
    {
      public:
        Subscription() = default;
        Subscription(std::weak_ptr<List> list, int id) : list_(std::move(list)), id_(id) {}
        Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
        Subscription& operator=(Subscription&& o) noexcept
        {
            if (this != &o) {
                reset();
                list_ = std::move(o.list_);
                id_ = std::exchange(o.id_, 0);
            }
            return *this;
        }
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription() { reset(); }
        void reset()
        {
            if (auto list = list_.lock())
                std::erase_if(list->Entries, [this](const Entry& e) { return e.Id == id_; });
            list_.reset();
            id_ = 0;
        }

      private:
        std::weak_ptr<List> list_;
        int id_ = 0;
    };

    [[nodiscard]] Subscription add(Listener listener)
    {
        list_->Entries.push_back({++list_->LastId, std::make_shared<const Listener>(std::move(listener))});
        return Subscription(list_, list_->LastId);
    }
    // Tells every view registered when the notification starts and still registered when its
    // turn comes: a view that an earlier one removed (or that left) is not told, and one that
    // subscribed meanwhile is told from the next notification on.
    void notify(const Change& change) const
    {
        const std::shared_ptr<List> list = list_; // the model may go while a view is told
        std::vector<int> ids;
        ids.reserve(list->Entries.size());
        for (const Entry& e : list->Entries)
            ids.push_back(e.Id);
        for (const int id : ids) {
            const auto it = std::find_if(list->Entries.begin(), list->Entries.end(),
                                         [id](const Entry& e) { return e.Id == id; });
            if (it == list->Entries.end() || !*it->Call)
                continue;
            const std::shared_ptr<const Listener> call = it->Call;
            (*call)(change);
        }
    }
    std::size_t size() const { return list_->Entries.size(); }

  private:
    std::shared_ptr<List> list_ = std::make_shared<List>();
};
