// The background jobs of the main window: loading the command plug-ins,
// loading model and NC files, and converting other mesh formats with the
// console converter before loading the result. Jobs run first in, first
// out, one at a time on one worker thread, while the window stays
// responsive; the window polls progress() from its timer and collects each
// finished job on its own thread.
//
// Threading: only the GUI thread changes the queue and the status type. The
// worker reads the first job, writes its result and the progress cell (the
// readers and the whole-program check write the fraction done into it, the
// GUI reads it and writes the stop value; every access is atomic), and
// signals its end through workDone(). The converter's progress block is shared with the converter
// process under the lock "Orvane" and, inside this process, under a mutex
// that keeps the block open while the GUI reads or writes it.
#pragma once

#include "CMapping.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class PathCheckJob;

class JobQueue {
public:
    enum Kind { LoadPlugins = 0, LoadFile = 1, Convert = 2, LoadConverted = 3, CheckPath = 4 };

    struct Job {
        int kind = LoadPlugins;
        std::string text;                    // the file to load, or the input of a conversion
        std::string output;                  // a conversion's converted file
        std::string type;                    // a conversion's input type, as the converter takes it
        std::string source;                  // the file the user chose, for messages
        std::shared_ptr<PathCheckJob> check; // a whole-program check and what it found
    };

    // What the window needs to know of a job that ended.
    struct Finished {
        Job job;
        int result = 0;
        std::string reason; // empty on success; otherwise why, for the user
        // An NC program that was read: what it holds that the user may not
        // expect, each with its first line.
        std::vector<std::string> warnings;
        bool cancelled = false;
    };

    JobQueue();
    // Cancels: nothing the queue started (thread, converter, block, file)
    // outlives it.
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // The converter program; by default <program folder>/Trimbal/Trimbal,
    // or the program named by ORVANE_CONVERTER (read once).
    void setConverterPath(std::string path) { m_converter = std::move(path); }
    const std::string& converterPath() const { return m_converter; }
    // Seconds a cancelled converter gets to end before it is terminated,
    // and again before it is killed.
    void setCancelGrace(double seconds) { m_graceSeconds = seconds; }
    // What the plug-in job does on the worker thread (the host's loading).
    void setPluginLoader(std::function<void()> load) { m_loadPlugins = std::move(load); }

    // Queues what loading the file takes: STL and NC one load; the other
    // model types a conversion into a fresh temporary file and the load of
    // that file. Returns the number of jobs queued; 0 with *why set when
    // the file is ignored (no known type, a CL file, a type the converter
    // cannot take, no program folder, no temporary file).
    int queueFile(const std::string& name, std::string* why);
    // Appends a job; returns true when it is the only one (the caller then
    // starts it with start()).
    bool enqueue(Job job);
    // Starts the first job on a new worker thread.
    void start();

    int count() const { return int(m_jobs.size()); }
    int behind() const { return m_jobs.empty() ? 0 : int(m_jobs.size()) - 1; }
    int frontKind() const { return m_jobs.empty() ? -1 : m_jobs.front().kind; }
    bool threadRunning() const { return m_thread.joinable(); }
    // The worker of the running job has ended.
    bool workDone() const { return m_done.load(std::memory_order_acquire); }

    // The running job's fraction done; while the converter runs, copied
    // from its progress block first. -2.0 after a cancel.
    double pollProgress();
    double* progressCell() { return &m_progress; }
    bool cancelled() const;

    // Waits for the worker and removes the job from the front. A failed
    // conversion also drops the load of its output behind it.
    Finished collect();
    // After the last job: empties the queue and resets the progress.
    void reset();

    // Stops a running whole-program check without dropping the jobs behind
    // it: it changes nothing in the scene, so whoever needs the scene need
    // not wait for it. collect() then reports it as cancelled.
    void stopRunningCheck();

    // Sets the progress and the block to -2.0, ends the running job (a
    // converter that does not end within the grace period is terminated,
    // then killed) and drops every job behind it. Returns what ended.
    std::vector<Finished> cancel();

    // The name of this process's progress block ("Orvan<pid>").
    static std::string blockName();

private:
    void work(const Job& job);
    int runConverter(const Job& job, std::string* reason);
    void dropJob(const Job& job);

    std::vector<Job> m_jobs;
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_stop{false};
    bool m_checkStopped = false; // stopRunningCheck() asked the running check to stop
    // The progress cell, shared with the worker through atomic_ref.
    alignas(std::atomic_ref<double>::required_alignment) double m_progress = 0.0;
    int m_result = 0;
    std::string m_reason;
    std::vector<std::string> m_warnings;
    std::string m_converter;
    std::function<void()> m_loadPlugins;
    double m_graceSeconds = 0.5;
    std::mutex m_blockMutex; // keeps m_block open while the GUI uses it
    CMapping m_block;
};
