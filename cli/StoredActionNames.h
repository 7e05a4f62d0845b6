#pragma once

#include "cli/SendNames.h"
#include "cli/StoredNames.h"
#include "settings/IniFile.h"

// orvix-send's names from a settings file: the names module's side of SendNames.
class StoredActionNames final : public SendNames {
 public:
  // Names in settings (which may stand for a former file); touches no file. Never throws.
  explicit StoredActionNames(IniFile settings) : settings_(settings), names_(std::move(settings)) {}

  NamedNumber ChannelNamed(const std::string& name) const override;
  NamedNumber KeyNamed(int channel, const std::string& name) const override;
  NamesTransferText ExportNames(const std::string& csvFile) const override;
  NamesTransferText ImportNames(const std::string& csvFile) override;

 private:
  IniFile settings_;
  StoredNames names_;
};
