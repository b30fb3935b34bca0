<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="miaojiang" tilewidth="256" tileheight="256" spacing="0" margin="0" tilecount="8" columns="4">
 <image source="../tiles/miaojiang.png" width="1024" height="512"/>
</tileset>
