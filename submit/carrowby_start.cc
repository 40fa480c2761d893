/*
 * Overlays the settings file on the built-in deployment, then runs the submit dialog with the real
 * worker.
 */
#include "carrowby_start.h"

#include "deployment_settings.h"
#include "dialogs.h"
#include "submit_dialog.h"
#include "submit_worker.h"

int RunCarrowby(const std::string& settingsPath) {
  DeploymentSettings deployment = DefaultDeploymentSettings();
  std::string error;
  if (!LoadDeploymentSettings(settingsPath, deployment, &error)) {
    platform::CurrentDialogs().MessageBox(nullptr, QString::fromStdString(error), "Carrowby",
                                          platform::Buttons::Ok, platform::Icon::Error);
    return 1;
  }
  CSubmitDialog dialog(deployment, SubmitWorker);
  // The result is dropped, so closing the form without sending also gives status 0.
  dialog.exec();
  return 0;
}
