/*
 * Each call builds a short-lived binding and ignores its result, so a method the host lacks leaves
 * just a log line.
 */
#include "host/NotificationsPlugin.h"

#include "host/AdMob.h"
#include "host/JavaBind.h"

void NotificationsPlugin::show(const std::string& text, int delaySeconds, int id) {
    JavaBind(AdMob::kPackage, kClass, "show", "%s%d%d").call(text, delaySeconds, id);
}

void NotificationsPlugin::cancel(int id) {
    JavaBind(AdMob::kPackage, kClass, "cancel", "%d").call(id);
}
