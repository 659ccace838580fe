#pragma once
// A stat holding an observable model (M derives from IObservableModel and has nlohmann-json
// to_json / from_json), kept as the model's JSON text. The model is shared: Get returns the held
// object, and its PropertyChanged marks the stat dirty and refreshes the text.
//
// Accepted types: std::shared_ptr<M> (Set adopts the object unless it serializes like the held
// one) and std::string (Set parses the text into a new model). Any other type raises
// InvalidCastException "Cannot cast value of type <T> to type <M>".
#include "data/observable/IObservableModel.h"
#include "data/stats/StringStat.h"
#include "data/stats/detail/JsonText.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace stompix {

template <class M>
class ObjectStat : public StringStat, public StatAccessor<std::shared_ptr<M>> {
    static_assert(std::is_base_of_v<IObservableModel, M>, "ObjectStat holds an observable model");

public:
    /// Empty text: a new default model; otherwise the model's JSON. Throws std::invalid_argument
    /// when the text cannot be read.
    explicit ObjectStat(const std::string& currentJson = "") : StringStat("") {
        auto model = std::make_shared<M>();
        if (!currentJson.empty() && !detail::ReadJsonInto(currentJson, *model)) {
            throw std::invalid_argument("ObjectStat: cannot read " + currentJson);
        }
        Hold(std::move(model));
        SetCurrentText(detail::JsonText(*_objectModel));
    }
    ~ObjectStat() override { Release(); }

    /// Takes `text` as the stat's text and builds a new model from it (no event, not dirty);
    /// false, and nothing changed, when the text cannot be read as M.
    bool Reconstruct(const std::string& text) override {
        auto model = std::make_shared<M>();
        if (!detail::ReadJsonInto(text, *model)) {
            return false;
        }
        Hold(std::move(model));
        SetCurrentText(text);
        return true;
    }

    StatType GetStatType() const override {
        return {StatKind::ObservableModel, typeid(std::shared_ptr<M>), StatTypeName<M>()};
    }
    void ValidateType(std::type_index type) const override {
        if (type != std::type_index(typeid(std::shared_ptr<M>)) &&
            type != std::type_index(typeid(std::string))) {
            throw InvalidCastException("Cannot cast value of type " + detail::DemangledName(type.name()) +
                                       " to type " + StatTypeName<M>());
        }
    }

    std::shared_ptr<M> GetValue(std::type_identity<std::shared_ptr<M>>) override { return _objectModel; }
    using StringStat::GetValue;

    /// SerializeObject: a model that serializes like the held one returns false; another one
    /// becomes the held model. A null model throws std::invalid_argument.
    bool SetValue(const std::shared_ptr<M>& model) override {
        if (!model) {
            throw std::invalid_argument("ObjectStat: null model");
        }
        if (model == _objectModel || detail::JsonText(*model) == detail::JsonText(*_objectModel)) {
            return false;
        }
        Hold(model);
        SetCurrentText(detail::JsonText(*_objectModel));
        return MarkChanged();
    }
    /// ParseString: the same text returns false; another text becomes the stat's text and a new
    /// model is built from it. Text that cannot be read as M throws std::invalid_argument.
    bool SetValue(const std::string& text) override {
        if (text == Current()) {
            return false;
        }
        auto model = std::make_shared<M>();
        if (!detail::ReadJsonInto(text, *model)) {
            throw std::invalid_argument("ObjectStat: cannot read " + text);
        }
        Hold(std::move(model));
        SetCurrentText(text);
        return MarkChanged();
    }

    void OnPropertyChanged() {
        SetCurrentText(detail::JsonText(*_objectModel));
        MarkChanged();
    }

private:
    void Hold(std::shared_ptr<M> model) {
        Release();
        _objectModel = std::move(model);
        _objectModel->PropertyChanged.Subscribe(this, &ObjectStat::OnPropertyChanged);
    }
    void Release() {
        if (_objectModel) {
            _objectModel->PropertyChanged.Unsubscribe(this, &ObjectStat::OnPropertyChanged);
        }
    }

    std::shared_ptr<M> _objectModel;
};

} // namespace stompix
