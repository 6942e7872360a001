window.classicLoaded = 'classic script ran';
