#pragma once
// The parameters a content view is opened with. Parameter objects are shared: a manager and the
// view it opened both hold the same object, and a view keeps the one of its last opening.
// Screens subclass the parameter kinds for their own parameters.
#include <functional>
#include <memory>
#include <string>

namespace vantor {

class ContentParams {
public:
    ContentParams() = default;
    explicit ContentParams(std::string contentType) : ContentType(std::move(contentType)) {}
    virtual ~ContentParams() = default;

    std::string ContentType;
    /// Called with whether the content ended in success, after the view reported Closed.
    std::function<void(bool)> CloseCallback;
    /// Called after the view reported Opened.
    std::function<void()> OpenCallback;

    /// A readable description for logs: the class name and the fields.
    virtual std::string ToString() const;
    /// Same runtime class and equal contents, as each class defines it (by default: the same
    /// object).
    virtual bool Equals(const ContentParams& other) const { return this == &other; }
};

using ContentParamsPtr = std::shared_ptr<ContentParams>;

} // namespace vantor
