// Runs the settings benchmarks and ends with the figures the goals are stated in: each re-read
// after a change beside the same before, and each channel change on an unchanged file beside
// the 0.5 ms it must stay under. Medians when run with repetitions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

void RegisterSizeBenchmarks();

namespace {

constexpr double kUnchangedGoalMs = 0.5;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool single = run.repetitions <= 1 && run.run_type == Run::RT_Iteration;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((single || median) && !run.error_occurred && run.time_unit == benchmark::kMillisecond)
        milliseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %12s %12s %10s\n", "re-read after a change", "now ms", "before ms",
                "now/before");
    for (const auto& [name, now] : milliseconds_) {
      if (name.rfind("Changed/", 0) != 0)
        continue;
      const auto before = milliseconds_.find("ChangedBefore/" + name.substr(8));
      if (before != milliseconds_.end()) {
        std::printf("%-28s %12.3f %12.3f %10.3f\n", name.c_str() + 8, now, before->second,
                    now / before->second);
      } else {
        std::printf("%-28s %12.3f %12s %10s\n", name.c_str() + 8, now, "-", "-");
      }
    }
    std::printf("\n%-28s %12s %12s\n", "unchanged file", "ms", "ms/0.5 ms");
    for (const auto& [name, ms] : milliseconds_) {
      if (name.rfind("Unchanged", 0) == 0)
        std::printf("%-28s %12.4f %12.3f\n", name.c_str(), ms, ms / kUnchangedGoalMs);
    }
  }

 private:
  std::map<std::string, double> milliseconds_;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterSizeBenchmarks();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
