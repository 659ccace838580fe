/*
 * Each post is announced through RequestStarted and then handed to the bound HTTP client; the
 * caller waits on Completion and judges the answer with Delivered. When no client is bound, Client
 * creates one in a function-local static and binds it, so later calls share it until Reset.
 */
#include "backend/VanGmTransport.h"

#include "backend/VanGmHelper.h"

#include <nlohmann/json.hpp>

namespace vantor {

platform::Event<const std::string&, const platform::HttpForm&, const platform::HttpRequestOptions&>
    VanGmTransport::RequestStarted;

namespace {

std::unique_ptr<platform::HttpClient>& OwnClient() {
    static std::unique_ptr<platform::HttpClient> client;
    return client;
}

} // namespace

std::shared_ptr<platform::HttpRequest> VanGmTransport::Post(const std::string& url,
                                                            const platform::HttpForm& form,
                                                            const platform::HttpRequestOptions& options) {
    RequestStarted.Invoke(url, form, options);
    return Client().PostForm(url, form, options);
}

bool VanGmTransport::Delivered(const platform::HttpRequest& request, nlohmann::json& parsed) {
    parsed = nlohmann::json();
    // The status is tested first, so with any other code the body is not read and `parsed` stays
    // null.
    return request.ResponseCode() == 200 && VanGmHelper::GetServerResult(request.Body(), parsed);
}

bool VanGmTransport::Delivered(const platform::HttpRequest& request) {
    nlohmann::json parsed;
    return Delivered(request, parsed);
}

platform::WaitUntil VanGmTransport::Completion(std::shared_ptr<platform::HttpRequest> request) {
    // The lambda shares ownership, keeping the request alive during the wait; a null request
    // counts as done.
    return platform::WaitUntil{[request = std::move(request)] { return !request || request->IsDone(); }};
}

platform::HttpClient& VanGmTransport::Client() {
    if (platform::HttpClient* bound = platform::HttpClient::Current()) {
        return *bound;
    }
    auto& own = OwnClient();
    if (!own) {
        own = std::make_unique<platform::HttpClient>();
    }
    platform::HttpClient::Bind(own.get());
    return *own;
}

void VanGmTransport::Reset() {
    RequestStarted.Clear();
    auto& own = OwnClient();
    // Unbind before destroying, or Current() would dangle; a client bound by someone else stays
    // bound.
    if (own && platform::HttpClient::Current() == own.get()) {
        platform::HttpClient::Bind(nullptr);
    }
    own.reset();
}

} // namespace vantor
