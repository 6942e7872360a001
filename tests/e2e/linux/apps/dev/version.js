window.appVersion = 1;
