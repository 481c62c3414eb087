#pragma once
// The deployment's configuration file, in TOML (see docs/configuration.md):
//   [ads]          sdk_key, interstitial_unit, rewarded_unit, banner_unit
//   [inhouse_ads]  base_address, ca_file, the HTTP time limits and size caps
//   [store]        developer_page
//   [ad_network]   the simulated ad network's delays, fill rates and rewarded length
//   [in_app_review] the simulated review flow's answer delay, failure and quota
#include <optional>
#include <string>

#include "platform/config.hpp"

namespace renovo::device {

// Null, with `error` saying why (file and line where known), when the file cannot
// be read, is larger than 1 MiB, nests deeper than 32 levels, is not valid TOML or
// holds a value of the wrong type. Unknown keys are
// logged, one line each, and skipped. Neither the log nor `error` ever holds the
// SDK key. Absent keys stay empty.
std::optional<DeploymentConfig> loadDeploymentConfig(const std::string& path, std::string& error);

// The configuration for logs and diagnostics, with the SDK key shown only as
// "<set>" or "<unset>", and an ad unit that lacks a unit id's form as "<malformed>".
std::string redacted(const DeploymentConfig& config);

}  // namespace renovo::device
