/*
 * Runs HTTP transfers on one worker thread and hands their outcomes to the main queue. send()
 * wraps a request in a job and queues it; the first job starts the worker, later ones wake it. The
 * worker takes the queue over, drives its jobs through one curl multi handle and posts the
 * completion of each finished one. A job has one owner at a time, passing from the queue to the
 * worker and then to delivery or the aborted list. Stopping joins the worker before settling what
 * is left, and a later send() starts a new one.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"

namespace engine {

namespace {

// A hostile or broken server must not be able to fill memory.
constexpr std::size_t kMaxBody = 64u << 20;
constexpr long kMaxHostConnections = 6;

// Curl holds raw pointers into a job (error buffer, write target, request body), so it stays at
// one heap address behind a unique_ptr while its handle is in use.
struct Job {
    HttpRequest request;
    long connectMs = 0;
    long totalMs = 0;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Job() {
        // The handle goes before the header list it refers to. Either may be null when configure()
        // gave up early.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t bytes = size * count;
    // A body of exactly 64 MiB still passes. The flag lets finish() tell this abort from other
    // write errors.
    if (job->response.body.size() + bytes > kMaxBody) {
        job->tooLarge = true;
        return 0;  // aborts the transfer
    }
    job->response.body.append(data, bytes);
    return bytes;
}

// With `made` false the completion gets null: there was no request. Otherwise it gets a response,
// which may itself describe a failure. Completion and response move into the posted callable, so
// the job can die here.
void deliver(std::unique_ptr<Job> job, bool made) {
    if (!job->request.completion) return;
    if (!made) {
        MainQueue::shared().post([done = std::move(job->request.completion)] { done(nullptr); });
        return;
    }
    MainQueue::shared().post([done = std::move(job->request.completion),
                              response = std::move(job->response)] { done(&response); });
}

// Without `notify` the job and its completion are destroyed on the calling thread, uncalled. With
// it, any partial reply is replaced first.
void cancel(std::unique_ptr<Job> job, bool notify) {
    if (!notify) return;
    job->response = HttpResponse{};
    job->response.error = "cancelled";
    deliver(std::move(job), true);
}

// Prepares the easy handle; false when the request cannot be made at all.
bool configure(Job& job) {
    const std::string& url = job.request.url;
    // c_str() would end at an embedded zero byte and request a shortened URL.
    if (url.empty() || url.find('\0') != std::string::npos) return false;
    job.easy = curl_easy_init();
    if (!job.easy) return false;
    CURL* h = job.easy;
    if (curl_easy_setopt(h, CURLOPT_URL, url.c_str()) != CURLE_OK) return false;
    // Keeps curl from using signals for timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirect targets have a list of their own; the one above covers the URL as given.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, job.totalMs);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, job.error);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &job);
    if (job.request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes. Curl does not copy the body, so it
        // must stay unchanged in the job until the transfer ends.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(job.request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, job.request.body.data());
        // Without this curl waits for "100 Continue" before sending larger bodies.
        job.headers = curl_slist_append(job.headers, "Expect:");
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    for (const std::string& line : job.request.headers) {
        if (line.find('\0') == std::string::npos) job.headers = curl_slist_append(job.headers, line.c_str());
    }
    if (job.headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, job.headers);
    return true;
}

// CURLE_OK means only that the exchange completed. A 404 therefore sets an error and leaves
// `succeeded` false, but its body is kept.
void finish(Job& job, CURLcode result) {
    HttpResponse& response = job.response;
    if (result != CURLE_OK) {
        // Whatever arrived before the failure is not a reply.
        response.body.clear();
        if (job.tooLarge) {
            response.error = "reply larger than 64 MiB";
        } else {
            response.error = job.error[0] ? job.error : curl_easy_strerror(result);
        }
        return;
    }
    long status = 0;
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    response.statusCode = int(status);
    response.succeeded = status >= 200 && status <= 299;
    if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
}

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    // Guarded by mutex.
    std::deque<std::unique_ptr<Job>> queued;
    bool running = false;
    bool stopping = false;
    std::vector<std::unique_ptr<Job>> aborted;
    // Created and destroyed under mutex while no worker runs; driven by the worker alone, apart
    // from curl_multi_wakeup, which libcurl allows from any thread.
    CURLM* multi = nullptr;
    std::thread worker;
    // Atomic because they are read and set without the mutex. Each job copies them in send(), so a
    // change affects later requests only.
    std::atomic<long> connectMs{10'000};
    std::atomic<long> totalMs{30'000};

    void enqueue(std::unique_ptr<Job> job);
    void run();
    void stop(bool notify);
};

void HttpClient::Impl::enqueue(std::unique_ptr<Job> job) {
    std::lock_guard lock(mutex);
    queued.push_back(std::move(job));
    if (!running) {
        multi = curl_multi_init();
        if (!multi) {
            Log::write("http", "cannot create the transfer set");
            // With no worker to take them, queued jobs get the null completion at once.
            for (auto& waiting : queued) deliver(std::move(waiting), false);
            queued.clear();
            return;
        }
        // Like a browser: more requests to one host wait in line inside curl rather than
        // overrunning a small server's accept queue.
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, kMaxHostConnections);
        running = true;
        // The new thread's first step is to lock the mutex held here, so it waits until this call
        // returns.
        worker = std::thread([this] { run(); });
        return;
    }
    // Woken under the mutex, since stop() destroys the handle under it too. A job queued while
    // stopping is settled by stop().
    curl_multi_wakeup(multi);
}

void HttpClient::Impl::run() {
    std::unordered_map<CURL*, std::unique_ptr<Job>> active;
    std::deque<std::unique_ptr<Job>> incoming;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            incoming.swap(queued);
            // Jobs just swapped in stay in `incoming` and are moved to `aborted` after the loop.
            if (stopping) break;
        }
        for (auto& job : incoming) {
            if (!configure(*job)) {
                deliver(std::move(job), false);
                continue;
            }
            CURL* easy = job->easy;
            if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
                job->response.error = "cannot start the request";
                deliver(std::move(job), true);
                continue;
            }
            active.emplace(easy, std::move(job));
        }
        // Holds only emptied pointers by now; the next swap must give `queued` an empty deque.
        incoming.clear();

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Read before the handle is removed, because removal invalidates the message.
            CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto it = active.find(easy);
            if (it == active.end()) continue;
            std::unique_ptr<Job> job = std::move(it->second);
            active.erase(it);
            finish(*job, result);
            deliver(std::move(job), true);
        }
        // Returns early when send() or stop() calls curl_multi_wakeup.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // The stopping thread settles these, so completions are never destroyed on this thread.
    std::lock_guard lock(mutex);
    for (auto& [easy, job] : active) {
        // A handle must leave the multi handle before the job's destructor cleans it up.
        curl_multi_remove_handle(multi, easy);
        aborted.push_back(std::move(job));
    }
    for (auto& job : incoming) aborted.push_back(std::move(job));
}

void HttpClient::Impl::stop(bool notify) {
    {
        std::lock_guard lock(mutex);
        if (!running) return;
        stopping = true;
        curl_multi_wakeup(multi);
    }
    // Joined without the mutex, which the worker needs to see `stopping` and to fill `aborted`.
    worker.join();
    std::vector<std::unique_ptr<Job>> settled;
    {
        std::lock_guard lock(mutex);
        settled.swap(aborted);
        // Sent while the worker was stopping.
        for (auto& job : queued) settled.push_back(std::move(job));
        queued.clear();
        // The worker has removed its handles by now. Clearing the flags under the same lock lets
        // the next enqueue() start afresh.
        curl_multi_cleanup(multi);
        multi = nullptr;
        running = false;
        stopping = false;
    }
    // Done after unlocking, because destroying a completion can run code of its captures, and that
    // could call send().
    for (auto& job : settled) cancel(std::move(job), notify);
}

HttpClient& HttpClient::shared() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Constructed first, the queue outlives this client at exit.
    MainQueue::shared();
}

HttpClient::~HttpClient() {
    // Completions still waiting are dropped here rather than posted.
    impl_->stop(false);
}

void HttpClient::send(HttpRequest request) {
    auto job = std::make_unique<Job>();
    job->request = std::move(request);
    job->connectMs = impl_->connectMs.load();
    job->totalMs = impl_->totalMs.load();
    impl_->enqueue(std::move(job));
}

void HttpClient::get(std::string url, HttpCompletion completion, std::vector<std::string> headers) {
    send({HttpRequest::Method::Get, std::move(url), {}, std::move(headers), std::move(completion)});
}

void HttpClient::post(std::string url, std::string body, HttpCompletion completion,
                      std::vector<std::string> headers) {
    send({HttpRequest::Method::Post, std::move(url), std::move(body), std::move(headers),
          std::move(completion)});
}

void HttpClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    // Negative values become 0, which curl takes as no limit for the total and as its own default
    // for connecting.
    impl_->connectMs = long(std::max<std::int64_t>(0, connect.count()));
    impl_->totalMs = long(std::max<std::int64_t>(0, total.count()));
}

std::chrono::milliseconds HttpClient::connectTimeout() const {
    return std::chrono::milliseconds(impl_->connectMs.load());
}

std::chrono::milliseconds HttpClient::totalTimeout() const {
    return std::chrono::milliseconds(impl_->totalMs.load());
}

void HttpClient::shutdown() {
    // Unfinished requests report "cancelled" through the main queue, so their completions run at
    // its next drain and not inside this call.
    impl_->stop(true);
}

}  // namespace engine
